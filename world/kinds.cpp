// The kinds of level objects, one row each: the level-file characters that
// make it and how it falls, rolls and meets the player.
#include <cstdint>

#include "world/level.h"
#include "world/object.h"

namespace {

struct KindRow {
    int32_t kind;
    const char* chars;  // level-file bytes that make it, besides the kind's own byte
    int32_t objectClass;
};

const KindRow kinds[] = {
    {ObjectKind::PistonRod, "", ObjectClass::Fixed},
    {1, "+", ObjectClass::Fixed},  // plain wall
    {ObjectKind::HardWall, "X", ObjectClass::Fixed},
    {ObjectKind::Roller, "N", ObjectClass::RoundHeavy},
    {ObjectKind::Rock, "*", ObjectClass::RoundHeavy},
    {70, "1", ObjectClass::Gem},
    {ObjectKind::DropperCrystal, "2", ObjectClass::Gem},
    {ObjectKind::Crystal, "0", ObjectClass::Gem},
    {73, "-", ObjectClass::Soil},
    {ObjectKind::Fragile, "", ObjectClass::FlatHeavy},
    {ObjectKind::Dissolver, "@", ObjectClass::FlatHeavy},
    {ObjectKind::Dissolvable, "#", ObjectClass::Fixed},
    {ObjectKind::Bomb, "", ObjectClass::FlatHeavy},
    {86, "", ObjectClass::Soil},
    {87, "", ObjectClass::Soil},
    {88, "Z", ObjectClass::Gem},
    {89, "", ObjectClass::Gem},
    {97, "", ObjectClass::Soil},
    {98, "", ObjectClass::Soil},
    {99, "", ObjectClass::Soil},
    {122, "5", ObjectClass::Fixed},
    {123, "6", ObjectClass::Fixed},
    {124, "7", ObjectClass::Fixed},
    {125, "8", ObjectClass::Fixed},
    {ObjectKind::GravitySwitch, "&", ObjectClass::Fixed},
    {212, "(", ObjectClass::Fixed},
    {213, ")", ObjectClass::Fixed},
    {ObjectKind::Piston, "%", ObjectClass::Fixed},
};

// Bytes that leave the cell empty or place the player or a monster.
const char noObject[] = " <>Smnop";

struct Tables {
    int16_t kindOfChar[256];
    int8_t classOfKind[1024];
    Tables() {
        for (int c = 0; c < 256; c++) kindOfChar[c] = static_cast<int16_t>(c);
        for (int8_t& k : classOfKind) k = ObjectClass::Fixed;
        kindOfChar[0] = -1;
        for (const char* p = noObject; *p; p++) kindOfChar[static_cast<unsigned char>(*p)] = -1;
        for (const KindRow& r : kinds) {
            for (const char* p = r.chars; *p; p++) kindOfChar[static_cast<unsigned char>(*p)] = static_cast<int16_t>(r.kind);
            classOfKind[r.kind] = static_cast<int8_t>(r.objectClass);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

int objectClassOf(int kind) {
    if (kind < 0 || kind >= 1024) return ObjectClass::Fixed;
    return tables().classOfKind[kind];
}

int kindForChar(unsigned char c) { return tables().kindOfChar[c]; }
