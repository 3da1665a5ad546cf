#include "gfx/celltable.h"

#include "app/core/clock.h"

Cell cellTable[CELL_COUNT];

void resetCellTable() {
    for (Cell& c : cellTable) c = Cell();
}

void advanceCellAnimation(Cell& cell) {
    int32_t now = gameClock;
    // The clock went back (a menu restored it): go on at once.
    if (cell.nextFrameTime > now + cell.frameDelay) cell.nextFrameTime = now;
    if (cell.frameCount == 0 || cell.nextFrameTime > now) return;
    cell.nextFrameTime = now + cell.frameDelay;
    if (++cell.currentFrame >= cell.frameCount) cell.currentFrame = 0;
}
