// The kinds of level objects, one row each: the level-file characters that
// make it, how it falls, rolls and meets the player, and how it is drawn.
#include "world/kinds.h"

#include <cstdint>

#include "world/level.h"
#include "world/object.h"

namespace {

constexpr int KIND_LIMIT = 1024;

struct KindRow {
    int32_t kind;
    const char* chars;  // level-file bytes that make it, besides the kind's own byte
    int32_t objectClass;
    KindFacts facts;  // what the quick save and gdplay show write for it
    KindDrawing drawing = KindDrawing::Plain;
};

constexpr KindFacts plain{0, 0, 0};
// Kinds part-way through a change are saved as what keeps the level playable
// once restored; most are simply dropped while their timer runs.
const KindRow kinds[] = {
    {ObjectKind::PistonRod, "", ObjectClass::Fixed, {' ', 0, '|'}},
    {1, "+", ObjectClass::Fixed, plain},  // plain wall
    {ObjectKind::HardWall, "X", ObjectClass::Fixed, plain},
    {ObjectKind::Crumbling, "", ObjectClass::Fixed, {0, 0, ','}},
    {ObjectKind::Crystallizing, "", ObjectClass::Fixed, {0, 'H', 'h'}},
    {ObjectKind::Shattering, "", ObjectClass::Fixed, {0, 0, ','}},
    {ObjectKind::Roller, "N", ObjectClass::RoundHeavy, plain, KindDrawing::ByDirection},
    {ObjectKind::Vanishing, "", ObjectClass::Fixed, {0, 0, '.'}},
    {ObjectKind::Rock, "*", ObjectClass::RoundHeavy, plain},
    {70, "1", ObjectClass::Gem, plain},
    {ObjectKind::DropperCrystal, "2", ObjectClass::Gem, plain},
    {ObjectKind::Crystal, "0", ObjectClass::Gem, plain},
    {73, "-", ObjectClass::Soil, plain},
    {ObjectKind::Fragile, "", ObjectClass::FlatHeavy, plain},
    {ObjectKind::Dissolver, "@", ObjectClass::FlatHeavy, plain},
    {ObjectKind::Dissolvable, "#", ObjectClass::Fixed, plain},
    {ObjectKind::Bomb, "", ObjectClass::FlatHeavy, {0, 'T', 0}},
    {86, "", ObjectClass::Soil, plain},
    {87, "", ObjectClass::Soil, plain},
    {88, "Z", ObjectClass::Gem, plain},
    {89, "", ObjectClass::Gem, plain},
    {97, "", ObjectClass::Soil, plain},
    {98, "", ObjectClass::Soil, plain},
    {99, "", ObjectClass::Soil, plain},
    {122, "5", ObjectClass::Fixed, plain},
    {123, "6", ObjectClass::Fixed, plain},
    {124, "7", ObjectClass::Fixed, plain},
    {125, "8", ObjectClass::Fixed, plain},
    {ObjectKind::GravitySwitch, "&", ObjectClass::Fixed, {0, KEEP_WHILE_TIMED, '&'}},
    {ObjectKind::GravitySwitchFlipped, "", ObjectClass::Fixed, {0, KEEP_WHILE_TIMED, '&'}},
    {212, "(", ObjectClass::Fixed, plain},
    {213, ")", ObjectClass::Fixed, plain},
    {ObjectKind::Piston, "%", ObjectClass::Fixed, {0, 0, '%'}, KindDrawing::Raised},
    {ObjectKind::PistonExtending, "", ObjectClass::Fixed, {'%', 0, '^'}, KindDrawing::Raised},
    {ObjectKind::PistonRetracting, "", ObjectClass::Fixed, {'%', 0, 'v'}, KindDrawing::Raised},
    {ObjectKind::PistonExtended, "", ObjectClass::Fixed, {'%', 0, '^'}, KindDrawing::Raised},
};

// Bytes that leave the cell empty or place the player or a monster.
const char noObject[] = " <>Smnop";

struct Tables {
    int16_t kindOfChar[256];
    int8_t classOfKind[KIND_LIMIT];
    KindFacts facts[KIND_LIMIT];
    KindDrawing drawing[KIND_LIMIT];
    Tables() {
        for (int c = 0; c < 256; c++) kindOfChar[c] = static_cast<int16_t>(c);
        for (int8_t& k : classOfKind) k = ObjectClass::Fixed;
        for (KindFacts& f : facts) f = plain;
        for (KindDrawing& d : drawing) d = KindDrawing::Plain;
        kindOfChar[0] = -1;
        for (const char* p = noObject; *p; p++) kindOfChar[static_cast<unsigned char>(*p)] = -1;
        for (const KindRow& r : kinds) {
            for (const char* p = r.chars; *p; p++) kindOfChar[static_cast<unsigned char>(*p)] = static_cast<int16_t>(r.kind);
            classOfKind[r.kind] = static_cast<int8_t>(r.objectClass);
            facts[r.kind] = r.facts;
            drawing[r.kind] = r.drawing;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

int objectClassOf(int kind) {
    if (kind < 0 || kind >= KIND_LIMIT) return ObjectClass::Fixed;
    return tables().classOfKind[kind];
}

KindFacts kindFacts(int kind) {
    if (kind < 0 || kind >= KIND_LIMIT) return plain;
    return tables().facts[kind];
}

int kindForChar(unsigned char c) { return tables().kindOfChar[c]; }

KindDrawing kindDrawing(int kind) {
    if (kind < 0 || kind >= KIND_LIMIT) return KindDrawing::Plain;
    return tables().drawing[kind];
}
