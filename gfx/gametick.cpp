#include "gfx/gametick.h"

#include "core/celltable.h"
#include "core/clock.h"
#include "gfx/effects.h"
#include "world/level.h"

int gameTick(Level* level, StepKeys keys, WorldEvents* events, StepObserver observer, void* context) {
    if (!level) return 0;
    expireEffects();
    for (int i = 0; i < level->decorationCount; i++) {
        int cell = level->decorations[i].cell;
        if (cell >= 0 && cell < CELL_COUNT) advanceCellAnimation(cellTable[cell]);
    }
    advanceWorld(level, gameClock, keys, events, observer, context);
    return 0;
}
