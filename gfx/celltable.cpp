#include "gfx/celltable.h"

#include "app/core/clock.h"

Cell cellTable[CELL_COUNT];

void resetCellTable() {
    for (Cell& c : cellTable) c = Cell();
}

void advanceCellAnimation(Cell& cell) {
    // Wide arithmetic: a sheet may give any delay, and the sum must not wrap.
    int64_t now = gameClock;
    int64_t delay = cell.frameDelay;
    // The clock went back (a menu restored it): go on at once.
    if (cell.nextFrameTime > now + delay) cell.nextFrameTime = gameClock;
    // A due call steps one frame, however late it comes. With a delay of 100, a step at 1000 sets
    // the next time to 1100; calls up to 1099 change nothing, and one at 1350 steps once and then
    // waits until 1450.
    if (cell.frameCount <= 0 || cell.nextFrameTime > now) return;
    int64_t next = now + delay;
    cell.nextFrameTime = next > INT32_MAX ? INT32_MAX : next < INT32_MIN ? INT32_MIN : static_cast<int32_t>(next);
    if (++cell.currentFrame >= cell.frameCount || cell.currentFrame < 0) cell.currentFrame = 0;
}
