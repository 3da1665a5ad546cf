// The world's tick: object animations, then the due 20 ms steps.
#include "world/tick.h"

#include "core/gamestate.h"
#include "world/grid_internal.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

void simulationStep(Level* level, StepKeys keys, WorldEvents* events) {
    Level& lv = *level;
    lv.events = events;
    // Bottom row first; each slot is read when it is visited.
    for (int row = GRID_ROWS - 1; row >= 0; row--) {
        for (int col = 0; col < GRID_COLS; col++) {
            LevelObject* o = lv.grid[row * GRID_COLS + col].object;
            if (!o) continue;
            // Marks the object whose stepObject is running. If steppingRemoved gets set during
            // that call, the object is destroyed only after it returns, so it outlives its own
            // method.
            lv.stepping = o;
            lv.steppingRemoved = 0;
            int done = o->stepObject(lv);
            lv.stepping = nullptr;
            if (lv.steppingRemoved) {
                lv.destroyObject(o);
            } else if (done == 1) {
                takeOutObject(lv, o);
            }
        }
    }
    // Monsters go before the player, so stepPlayer checks for them where they stand after this
    // step.
    if (lv.monsters) lv.monsters->stepMonsters(lv);
    if (Player* p = lv.state ? lv.state->player : nullptr) p->stepPlayer(lv, keys);
    lv.events = nullptr;
}

// Steps run until lastStepTime reaches or passes clock: from 100 with clock 150 they run at 120,
// 140 and 160, and a next call at 155 runs none.
int advanceWorld(Level* level, int32_t clock, StepKeys keys, WorldEvents* events, StepObserver observer,
                 void* context) {
    if (!level) return 0;
    for (GridSlot& s : level->grid)
        if (s.object) s.object->animateObject(clock);
    // -1 marks a level whose clock has not started; it begins at this time, with no steps due.
    if (level->lastStepTime == -1) level->lastStepTime = clock;
    int steps = 0;
    while (level->lastStepTime < clock) {
        // When 3000 ms behind, 50 steps cover 1000 ms and the other 2000 are skipped.
        if (steps == MAX_STEPS_PER_TICK) {
            // Too far behind: drop the backlog rather than freeze.
            level->lastStepTime = clock;
            break;
        }
        // Moved on before the step, so the step sees its own time.
        level->lastStepTime += STEP_MS;
        simulationStep(level, keys, events);
        steps++;
        if (observer) observer(level, context);
    }
    return steps;
}
