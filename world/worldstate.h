// The world as one value: everything a step reads or writes, with no
// pointers in it. Grid references are pool indices, so a state taken from
// one Level restores into any Level loaded from the same file (the rewind
// history, a headless session's snapshot, the solver's stored states).
#pragma once
#include <cstdint>

#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

struct WorldState {
    struct Slot {
        int32_t reserved;
        int32_t object;  // byte offset into the pool + 1; 0 empty
    };
    Slot grid[GRID_SLOTS];
    LevelObject pool[OBJECT_POOL];
    int16_t freeList[OBJECT_POOL];
    int32_t freeCount;
    int32_t lastStepTime;
    MonsterSet monsters;
    int32_t hasMonsters;
    Player player;
    int32_t hasPlayer;
    // The part of the run record the world writes.
    int32_t crystalsCollected;

    // Animation frames only change the picture: set to one value, states
    // that differ by them alone compare and pack alike.
    void forgetPictures();
};

// Takes the world of `lv`: its grid and objects, its monsters, the run's
// player and crystal count.
void saveWorldState(const Level& lv, WorldState* out);
// Puts a saved world back into `lv`, which keeps its own links (its run,
// monsters and event list): parts the level has no room for are skipped.
void restoreWorldState(Level& lv, const WorldState& in);
// A hash of everything that decides what happens next; timers are taken
// relative to the step time, so equal positions at other times hash alike.
// Animation frames and the player's facing are left out.
uint64_t hashWorldState(const Level& lv);

// The mixing step of that hash, for hashes of parts of a world.
inline void hashMix(uint64_t& h, int64_t v) {
    h ^= uint64_t(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
}
