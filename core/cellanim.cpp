#include "core/cellanim.h"

#include "core/celltable.h"

// The game's sheet reader without bitmaps or messages: the same lines are
// taken, ignored or clipped, so headless play keeps the game's timings for
// any sheet.
int readCellAnimations(const char* path) {
    for (Cell& c : cellTable) {
        for (int& f : c.frames) f = 0;
        c.frameCount = 0;
        c.currentFrame = 0;
        c.nextFrameTime = 0;
        c.frameDelay = 100;
    }
    return readCellSheetLines(path, nullptr, false);
}
