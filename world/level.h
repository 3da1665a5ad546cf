// The level record, its file format and the quick save.
#pragma once
#include <cstdint>

#include "world/object.h"

struct RunRecord;
struct WorldEvents;

struct MonsterSet;

struct GridSlot {
    int32_t reserved;     // promised to an object moving into or out of it
    LevelObject* object;  // points into the owning Level's object pool
};

struct Decoration {
    int32_t x, y;
    int32_t cell;
    int32_t layer;  // 0 under the figures, 1 over them, others never drawn
};

constexpr int MAX_DECORATIONS = 32;
constexpr int DECORATION_LIMIT = 31;  // stored at most
// One object per slot, plus room for the one whose removal waits for the
// end of its own step.
constexpr int OBJECT_POOL = GRID_SLOTS + 20;

struct Level {
    char title[80];
    GridSlot grid[GRID_SLOTS];
    int32_t crystalTarget;
    int32_t isDemo;
    char musicName[80];
    int32_t hasMusic;
    Decoration decorations[MAX_DECORATIONS];
    int32_t decorationCount;
    // -1 until the first game tick. While a step runs it is that step's own
    // time: every timer a step sets or tests reads it, never the frame clock.
    int32_t lastStepTime;
    int32_t graphicSet;

    // The run it plays into: the player, the crystal count, the level and
    // scenario numbers. The game's own run unless a tool gives another.
    RunRecord* state;
    // Where a step or a load puts its sounds, music and effects; null drops them.
    WorldEvents* events;
    // Set for a scratch load that only checks a file: loadLevel prints nothing.
    int32_t quiet;

    // The level's monsters: created by loadLevel, destroyed by freeLevel and
    // by the next loadLevel.
    MonsterSet* monsters;

    // Object storage. Objects live in the pool and the grid points into it;
    // a WorldState (world/worldstate.h) saves and restores both at once.
    LevelObject pool[OBJECT_POOL];
    int16_t freeList[OBJECT_POOL];
    int32_t freeCount;
    LevelObject* stepping;    // the object whose step is running, if any
    int32_t steppingRemoved;  // it was taken out during its own step

    Level();
    void resetObjects();
    // A fresh pool object, not yet in the grid; null when the pool is used up.
    LevelObject* allocObject();
    // Gives an object back to the pool (deferred while it is stepping).
    void destroyObject(LevelObject* o);

    GridSlot* slot(int col, int row) { return &grid[row * GRID_COLS + col]; }
    const GridSlot* slot(int col, int row) const { return &grid[row * GRID_COLS + col]; }
};

// Grid queries, called for every object in every step: inline.
inline LevelObject* objectAt(const Level& lv, int col, int row) {
    if (!insideGrid(col, row)) return nullptr;
    return lv.slot(col, row)->object;
}

inline int isFree(const Level& lv, int col, int row) {
    if (!insideGrid(col, row)) return 0;
    const GridSlot* s = lv.slot(col, row);
    return !s->object && !s->reserved;
}

inline int holdsNoFaller(const Level& lv, int col, int row) {
    if (!insideGrid(col, row)) return 0;
    const LevelObject* o = lv.slot(col, row)->object;
    if (!o) return 1;
    return o->objectClass == ObjectClass::Fixed || o->objectClass == ObjectClass::Soil;
}

inline int classAt(const Level& lv, int col, int row) {
    const LevelObject* o = objectAt(lv, col, row);
    return o ? o->objectClass : ObjectClass::None;
}

inline int kindAt(const Level& lv, int col, int row) {
    const LevelObject* o = objectAt(lv, col, row);
    return o ? o->kind : 0;
}

// 0 read, 1 not read (cannot open, or the file is incomplete). The music
// start and the effect reset go to `events` when given.
int loadLevel(Level* level, const char* path, WorldEvents* events = nullptr);
// Writes the quick-save form. 0 written; 1 nothing written (no Player or
// MonsterSet, a backdrop level, or the file could not be written: the old
// file stays whole).
int saveLevel(Level* level, const char* path);
void freeLevel(Level* level, WorldEvents* events = nullptr);
// 1 when saveLevel would write this level (a Player and a MonsterSet exist
// and it is not a backdrop).
int canSaveLevel(const Level* level);

// The character table of the grid: the kind a byte maps to, or -1 for the
// bytes that leave the cell empty or place the player or a monster.
int kindForChar(unsigned char c);
