// The kinds of level objects, one row each: the level-file characters that
// make it with their names in the editor's palette, how it falls, rolls and
// meets the player, how it is saved, shown and drawn, and how long the timed
// change it stands for takes. Adding a kind is adding a row.
#include "world/kinds.h"

#include <cstdint>

#include "world/level.h"
#include "world/monsters.h"
#include "world/object.h"

namespace {

constexpr int KIND_LIMIT = 1024;

struct Glyph {
    char ch;  // 0: none
    const char* name;
    const char* description;
};

struct KindRow {
    int32_t kind;
    Glyph glyphs[2];  // level-file bytes that make it, in palette order
    int32_t objectClass;
    KindFacts facts;  // what the quick save and gdplay show write for it
    KindDrawing drawing = KindDrawing::Plain;
    int32_t changeMs = 0;        // the timed change it stands for
    int32_t set1 = 0, set2 = 0;  // drawn as these kinds in graphic sets 1 and 2; 0 itself
};

constexpr KindFacts plain{0, 0, 0};
constexpr Glyph none{0, nullptr, nullptr};
constexpr int32_t Fixed = ObjectClass::Fixed, Soil = ObjectClass::Soil, Round = ObjectClass::RoundHeavy,
                  Flat = ObjectClass::FlatHeavy, Gem = ObjectClass::Gem;
constexpr const char* otherWall = "solid wall, other picture";
constexpr const char* setWall = "wall drawn by the graphic set";
constexpr const char* otherSoil = "soil, other picture";
constexpr const char* otherCrystal = "crystal, other cut";

// Palette order first; the kinds only play makes come after. Kinds part-way
// through a change are saved as what keeps the level playable once
// restored; most are simply dropped while their timer runs.
const KindRow kinds[] = {
    {1, {{'+', "WALL", "solid wall"}, none}, Fixed, plain},
    {122, {{'5', "WALL 5", otherWall}, {'z', "WALL Z", otherWall}}, Fixed, plain},
    {123, {{'6', "WALL 6", otherWall}, none}, Fixed, plain},
    {124, {{'7', "WALL 7", otherWall}, none}, Fixed, plain},
    {125, {{'8', "WALL 8", otherWall}, none}, Fixed, plain},
    {212, {{'(', "WALL (", otherWall}, none}, Fixed, plain},
    {213, {{')', "WALL )", otherWall}, none}, Fixed, plain},
    {ObjectKind::HardWall,
     {{'X', "HARD WALL", "a burst leaves it, an explosion does not"}, none},
     Fixed,
     plain},
    {ObjectKind::HardWallAlt,
     {{'A', "HARD WALL A", "a burst leaves it, an explosion does not"}, none},
     Fixed,
     plain},
    {101, {{'e', "SET WALL E", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 251, 271},
    {102, {{'f', "SET WALL F", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 252, 272},
    {103, {{'g', "SET WALL G", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 253, 273},
    {104, {{'h', "SET WALL H", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 254, 274},
    {105, {{'i', "SET WALL I", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 255, 275},
    {106, {{'j', "SET WALL J", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 256, 276},
    {107, {{'k', "SET WALL K", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 257, 277},
    {108, {{'l', "SET WALL L", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 258, 278},
    {113, {{'q', "SET WALL Q", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 263, 283},
    {118, {{'v', "SET WALL V", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 268, 290},
    {119, {{'w', "SET WALL W", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 269, 291},
    {120, {{'x', "SET WALL X", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 270, 292},
    {121, {{'y', "SET WALL Y", setWall}, none}, Fixed, plain, KindDrawing::Plain, 0, 271, 293},
    {73, {{'-', "SOIL", "dug away by walking into it"}, {'I', "SOIL I", otherSoil}}, Soil, plain},
    {86, {{'V', "SOIL V", otherSoil}, none}, Soil, plain},
    {87, {{'W', "SOIL W", otherSoil}, none}, Soil, plain},
    {97, {{'a', "SOIL A", otherSoil}, none}, Soil, plain},
    {98, {{'b', "SOIL B", otherSoil}, none}, Soil, plain},
    {99, {{'c', "SOIL C", otherSoil}, none}, Soil, plain},
    {ObjectKind::Crystal,
     {{'0', "CRYSTAL", "collect it; counts toward the target"}, {'H', "CRYSTAL H", otherCrystal}},
     Gem,
     plain},
    {70, {{'1', "CRYSTAL 1", otherCrystal}, {'F', "CRYSTAL F", otherCrystal}}, Gem, plain},
    {ObjectKind::DropperCrystal,
     {{'2', "CRYSTAL 2", otherCrystal}, {'G', "CRYSTAL G", otherCrystal}},
     Gem,
     plain},
    {88, {{'Z', "CRYSTAL Z", otherCrystal}, none}, Gem, plain},
    {89, {{'Y', "CRYSTAL Y", otherCrystal}, none}, Gem, plain},
    {ObjectKind::Rock,
     {{'*', "ROCK", "falls, rolls off round things, pushed sideways"},
      {'D', "ROCK D", "rock, other picture"}},
     Round,
     plain},
    {ObjectKind::Roller,
     {{'N', "ROLLER", "once pushed keeps rolling; kills what it hits"}, none},
     Round,
     plain,
     KindDrawing::ByDirection},
    {ObjectKind::Bomb,
     {{'T', "POWDER KEG", "explodes 250 ms after something lands on it"}, none},
     Flat,
     {0, 'T', 0}},
    {ObjectKind::Fragile, {{'O', "GLASS BLOCK", "falls; shatters when bumped"}, none}, Flat, plain},
    {ObjectKind::Dissolver,
     {{'@', "ACID TANK", "falls; at rest by a chalk block both dissolve"},
      {'R', "ACID TANK R", "acid tank, other picture"}},
     Flat,
     plain},
    {ObjectKind::Dissolvable,
     {{'#', "CHALK BLOCK", "dissolves when an acid tank rests by it"}, none},
     Fixed,
     plain},
    {ObjectKind::Brittle, {{'B', "BRITTLE WALL", "breaks when something lands on it"}, none}, Fixed, plain},
    {ObjectKind::CrystalSeed,
     {{'E', "CRYSTAL SEED", "becomes a crystal when something lands on it"}, none},
     Fixed,
     plain},
    {ObjectKind::PushBlock,
     {{'J', "CRATE", "pushed in all four directions, never falls"}, none},
     Fixed,
     plain},
    {ObjectKind::Slider, {{'C', "ICE SLAB", "an object that stops on it slides on"}, none}, Fixed, plain},
    {ObjectKind::Teleporter,
     {{'P', "TELEPORTER", "what stops on it jumps to its target (T links)"}, none},
     Fixed,
     plain},
    {ObjectKind::Piston,
     {{'%', "PISTON", "lifts what rests on it by one cell"}, none},
     Fixed,
     {0, 0, '%'},
     KindDrawing::Raised},
    {ObjectKind::GravitySwitch,
     {{'&', "GRAVITY SWITCH", "bump it: the level turns upside down"}, none},
     Fixed,
     {0, KEEP_WHILE_TIMED, '&'}},
#ifdef GD_TEST_KINDS  // test builds only: a new kind is one row
    {90, {{'Q', "TEST STONE", "test builds only: falls and rolls like a rock"}, none}, Round, plain},
#endif

    {ObjectKind::PistonRod, {none, none}, Fixed, {' ', 0, '|'}},
    {ObjectKind::Crumbling, {none, none}, Fixed, {0, 0, ','}, KindDrawing::Plain, 360},
    {ObjectKind::Crystallizing, {none, none}, Fixed, {0, 'H', 'h'}, KindDrawing::Plain, 420},
    {ObjectKind::Shattering, {none, none}, Fixed, {0, 0, ','}, KindDrawing::Plain, 360},
    {ObjectKind::Vanishing, {none, none}, Fixed, {0, 0, '.'}, KindDrawing::Plain, 400},
    {ObjectKind::GravitySwitchFlipped, {none, none}, Fixed, {0, KEEP_WHILE_TIMED, '&'}},
    {ObjectKind::PistonExtending, {none, none}, Fixed, {'%', 0, '^'}, KindDrawing::Raised, 400},
    {ObjectKind::PistonRetracting, {none, none}, Fixed, {'%', 0, 'v'}, KindDrawing::Raised, 400},
    {ObjectKind::PistonExtended, {none, none}, Fixed, {'%', 0, '^'}, KindDrawing::Raised},
};

// The whole vanishing animation: what a teleport leaves where it started.
constexpr int TELEPORT_PUFF_MS = 480;

// Bytes that place no object, with the monsters' pictures.
struct StartRow {
    Glyph glyph;
    int32_t monsterKind;  // -1: not a monster
    int32_t picture;      // the monster's Cell
};
const StartRow starts[] = {
    {{' ', "EMPTY", "nothing: the player walks, things fall"}, -1, 0},
    {{'<', "EMPTY <", "empty, as a space"}, -1, 0},
    {{'>', "EMPTY >", "empty, as a space"}, -1, 0},
    {{'S', "PLAYER START", "where the prospector starts; exactly one"}, -1, 0},
    {{'m', "WISP", "monster; fades away when crushed"}, MonsterKind::Fader, 168},
    {{'n', "ROCK-BEETLE", "monster; breaks brittle walls around it when crushed"}, MonsterKind::Breaker, 150},
    {{'o', "RUBY JELLY", "monster; leaves a ruby when crushed"}, MonsterKind::Dropper, 156},
    {{'p', "CRYSTAL URCHIN", "monster; turns the 3x3 around it into crystals"}, MonsterKind::Burster, 162},
};
constexpr int PLAYER_PICTURE = 300, WOMAN_PICTURE = 320;

struct Tables {
    int16_t kindOfChar[256];
    bool known[256];
    int8_t classOfKind[KIND_LIMIT];
    KindFacts facts[KIND_LIMIT];
    KindDrawing drawing[KIND_LIMIT];
    int32_t changeMs[KIND_LIMIT];
    int16_t set1[KIND_LIMIT], set2[KIND_LIMIT];
    std::vector<GridGlyph> glyphs;
    Tables() {
        for (int c = 0; c < 256; c++) {
            kindOfChar[c] = static_cast<int16_t>(c);
            known[c] = c == 0;
        }
        for (int k = 0; k < KIND_LIMIT; k++) {
            classOfKind[k] = ObjectClass::Fixed;
            facts[k] = plain;
            drawing[k] = KindDrawing::Plain;
            changeMs[k] = 0;
            set1[k] = set2[k] = static_cast<int16_t>(k);
        }
        kindOfChar[0] = -1;
        for (const StartRow& s : starts) {
            const auto c = static_cast<unsigned char>(s.glyph.ch);
            kindOfChar[c] = -1;
            known[c] = true;
            glyphs.push_back({s.glyph.ch, s.glyph.name, s.glyph.description});
        }
        for (const KindRow& r : kinds) {
            for (const Glyph& g : r.glyphs) {
                if (!g.ch) continue;
                const auto c = static_cast<unsigned char>(g.ch);
                kindOfChar[c] = static_cast<int16_t>(r.kind);
                known[c] = true;
                glyphs.push_back({g.ch, g.name, g.description});
            }
            classOfKind[r.kind] = static_cast<int8_t>(r.objectClass);
            facts[r.kind] = r.facts;
            drawing[r.kind] = r.drawing;
            changeMs[r.kind] = r.changeMs;
            if (r.set1) set1[r.kind] = static_cast<int16_t>(r.set1);
            if (r.set2) set2[r.kind] = static_cast<int16_t>(r.set2);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

bool inTable(int kind) { return kind >= 0 && kind < KIND_LIMIT; }

}  // namespace

int objectClassOf(int kind) {
    return inTable(kind) ? int(tables().classOfKind[kind]) : int(ObjectClass::Fixed);
}

KindFacts kindFacts(int kind) { return inTable(kind) ? tables().facts[kind] : plain; }

int kindForChar(unsigned char c) { return tables().kindOfChar[c]; }

KindDrawing kindDrawing(int kind) { return inTable(kind) ? tables().drawing[kind] : KindDrawing::Plain; }

int kindChangeMs(int kind) { return inTable(kind) ? tables().changeMs[kind] : 0; }

int teleportPuffMs() { return TELEPORT_PUFF_MS; }

bool kindIsGem(int kind) { return objectClassOf(kind) == ObjectClass::Gem; }

int remapKindForSet(int kind, int set) {
    if (!inTable(kind)) return kind;
    if (set == 1) return tables().set1[kind];
    if (set == 2) return tables().set2[kind];
    return kind;
}

const std::vector<GridGlyph>& gridGlyphs() { return tables().glyphs; }

bool knownGridChar(unsigned char c) { return tables().known[c]; }

int gridCharPicture(unsigned char c, int set, bool womanFigure) {
    if (c == 'S') return womanFigure ? WOMAN_PICTURE : PLAYER_PICTURE;
    for (const StartRow& s : starts)
        if (s.monsterKind >= 0 && static_cast<unsigned char>(s.glyph.ch) == c) return s.picture;
    int kind = kindForChar(c);
    return kind < 0 ? -1 : remapKindForSet(kind, set);
}

int monsterPicture(int monsterKind) {
    for (const StartRow& s : starts)
        if (s.monsterKind == monsterKind) return s.picture;
    return 150;
}
