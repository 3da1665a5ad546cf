// Monsters: not grid objects; they crawl along walls, kill the player by
// entering its cell and die under falling objects.
#pragma once
#include <cstdint>

#include "pack/vfile.h"

struct Level;

struct MonsterKind {
    enum : int32_t { Fader = 0, Breaker = 1, Dropper = 2, Burster = 3 };
};

// Ten 32-bit fields, in the on-disk order of the MONSTERS section.
struct Monster {
    int32_t x, y;
    int32_t col, row;
    int32_t dx, dy;
    int32_t kind;
    int32_t active;  // live when exactly 1
    int32_t lastDx, lastDy;
};
static_assert(sizeof(Monster) == 40, "monster records are 40 bytes on disk");

constexpr int MONSTER_SLOTS = 32;
constexpr int MONSTER_START_LIMIT = 31;  // monsters placed by grid characters

struct MonsterSet {
    Monster slots[MONSTER_SLOTS] = {};
    int32_t monsterCount = 0;

    void addMonsterStart(int col, int row, int kind);
    // The n whole raw records that follow a "MONSTERS" line. Damaged records
    // are left out, with a message when `report` is set.
    void readMonsterRecords(const unsigned char* records, int n, bool report = true);
    // 0 when every byte was handed to the file layer.
    int writeMonsterSection(PackedFile f) const;
    void stepMonsters(Level& lv);
    int monsterAt(int col, int row) const;
    void stepMonster(const Level& lv, int i);
    void crushCheck(Level& lv, int i);
    void killMonster(Level& lv, int i);
};

// A live monster of the level at the cell; 0 when there is none.
int monsterAt(const Level& lv, int col, int row);
