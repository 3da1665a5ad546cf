#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"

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

void advanceGameClock() {
    uint32_t now = currentTicks();
    gameClock = static_cast<int32_t>(static_cast<uint32_t>(gameClock) + (now - lastTicks));
    lastTicks = now;
}

void resyncGameClock() { lastTicks = currentTicks(); }

void waitMs(uint32_t ms) {
    uint32_t end = currentTicks() + ms;
    uint32_t now;
    while ((now = currentTicks()) < end) lastTicks = now;
}
