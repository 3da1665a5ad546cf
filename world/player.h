// The prospector figure steered with the arrow keys.
#pragma once
#include <cstdint>

#include "core/stepio.h"

struct Level;

struct Facing {
    enum : int32_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };
};

struct Player {
    int32_t x = 40, y = 40;
    int32_t col = 1, row = 1;
    int32_t dead = 0;
    int32_t dx = 0, dy = 0;
    int32_t facing = Facing::None;

    void stepPlayer(Level& lv, StepKeys keys);
    int isPlayerAt(int c, int r) const { return c == col && r == row; }
    int crushPlayerAt(int c, int r);
};

// The player of the level's run; 0 when there is none.
int isPlayerAt(const Level& lv, int col, int row);
int crushPlayerAt(Level& lv, int col, int row);
