#include "frontend/pace.h"

#include "core/clock.h"
#include "core/gamestate.h"
#include "world/level.h"

// At most 60 frames a second: 17, 17 and 16 ms, from the start of each frame.
static const uint32_t framePeriods[3] = {17, 17, 16};
static int framePhase = 0;

void resetFramePace() { framePhase = 0; }

// Ticks from `frameStart` until the next frame is worth running.
static uint32_t frameWait(uint32_t frameStart) {
    uint32_t due = frameStart + framePeriods[framePhase];
    framePhase = (framePhase + 1) % 3;
    // In play a frame without a simulation step shows nothing new (and a key
    // seen only by such a frame would be lost): wake when the next step is due.
    const Level* level = game.currentLevel;
    if (level && !game.menuHead && level->lastStepTime != -1) {
        int64_t ahead = int64_t(level->lastStepTime) - gameClock;
        if (ahead >= 0 && ahead < 50 * 20) {
            uint32_t stepDue = lastTicks + static_cast<uint32_t>(ahead) + 1;
            if (int32_t(stepDue - due) > 0) due = stepDue;
        }
    }
    int32_t left = int32_t(due - currentTicks());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

void sleepRestOfFrame(uint32_t frameStart) {
    if (uint32_t wait = frameWait(frameStart)) sleepMs(wait);
}
