// The game tick: music, effects, animations, then the due 20 ms steps.
#include "world/tick.h"

#include "core/clock.h"
#include "core/gamestate.h"
#include "audio/music.h"
#include "gfx/celltable.h"
#include "gfx/effects.h"
#include "world/grid_internal.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

void simulationStep(Level* level) {
    Level* previous = game.currentLevel;
    game.currentLevel = level;
    // Bottom row first; each slot is read when it is visited.
    for (int row = GRID_ROWS - 1; row >= 0; row--) {
        for (int col = 0; col < GRID_COLS; col++) {
            LevelObject* o = level->grid[row * GRID_COLS + col].object;
            if (!o) continue;
            level->stepping = o;
            level->steppingRemoved = 0;
            int done = o->stepObject();
            level->stepping = nullptr;
            if (level->steppingRemoved) {
                level->destroyObject(o);
            } else if (done == 1) {
                takeOutObject(o);
            }
        }
    }
    if (level->monsters) level->monsters->stepMonsters();
    if (game.player) game.player->stepPlayer();
    game.currentLevel = previous;
}

int gameTick(Level* level) {
    if (!level) return 0;
    if (options.music && level->hasMusic && tickMusic() == 0) startMusic(nullptr);
    expireEffects();
    for (GridSlot& s : level->grid)
        if (s.object) s.object->animateObject();
    for (int i = 0; i < level->decorationCount; i++) {
        int cell = level->decorations[i].cell;
        if (cell >= 0 && cell < CELL_COUNT) advanceCellAnimation(cellTable[cell]);
    }
    if (level->lastStepTime == -1) level->lastStepTime = gameClock;
    int steps = 0;
    while (level->lastStepTime < gameClock) {
        if (steps == MAX_STEPS_PER_TICK) {
            // Too far behind: drop the backlog rather than freeze.
            level->lastStepTime = gameClock;
            break;
        }
        level->lastStepTime += STEP_MS;
        simulationStep(level);
        steps++;
    }
    return 0;
}
