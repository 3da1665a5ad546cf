#include "core/clock.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/stepio.h"

#include <cstring>

GameState game;
Options options;
uint8_t keyState[KEY_COUNT];

void clearKeyState() { std::memset(keyState, 0, sizeof keyState); }

int32_t gameClock = 0;
uint32_t lastTicks = 0;
uint32_t fakeTicks = 0;
uint32_t fakeTickStep = 1;

uint32_t fakeTickSource() {
    uint32_t now = fakeTicks;
    fakeTicks += fakeTickStep;
    return now;
}

static TickSource tickSource = fakeTickSource;

void setTickSource(TickSource source) { tickSource = source ? source : fakeTickSource; }
uint32_t currentTicks() { return tickSource(); }

// The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
// 32. The sum is unsigned too, because signed overflow would be undefined.
void advanceGameClock() {
    uint32_t now = currentTicks();
    gameClock = static_cast<int32_t>(static_cast<uint32_t>(gameClock) + (now - lastTicks));
    lastTicks = now;
}

void resyncGameClock() { lastTicks = currentTicks(); }

static SleepFunction sleepFunction = nullptr;

void setSleepFunction(SleepFunction sleep) { sleepFunction = sleep; }

void sleepMs(uint32_t ms) {
    if (sleepFunction) {
        sleepFunction(ms);
        return;
    }
    // With fakeTickSource this loop ends because reading the ticks also moves them on by
    // fakeTickStep, which must therefore not be 0 here.
    uint32_t start = currentTicks();
    while (currentTicks() - start < ms) {
    }
}

void waitMs(uint32_t ms) {
    uint32_t start = currentTicks();
    sleepMs(ms);
    // A sleep may end early; the rest is waited out in small sleeps.
    uint32_t now;
    while ((now = currentTicks()) - start < ms) sleepMs(1);
    lastTicks = now;
}

StepKeys heldStepKeys() {
    StepKeys k;
    if (controlHeld(CONTROL_UP)) k.held |= PLAY_UP;
    if (controlHeld(CONTROL_DOWN)) k.held |= PLAY_DOWN;
    if (controlHeld(CONTROL_LEFT)) k.held |= PLAY_LEFT;
    if (controlHeld(CONTROL_RIGHT)) k.held |= PLAY_RIGHT;
    return k;
}
