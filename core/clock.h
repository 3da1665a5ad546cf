// The GameClock: one time base for every animation, timer and simulation step.
// System ticks come from one replaceable source so that tests run deterministically.
#pragma once
#include <cstdint>

extern int32_t gameClock;
extern uint32_t lastTicks;

using TickSource = uint32_t (*)();

// The game installs SDL_GetTicks; tests install their own.
void setTickSource(TickSource source);
uint32_t currentTicks();

void advanceGameClock();
void resyncGameClock();
// Busy wait that does not count as game time.
void waitMs(uint32_t ms);

// A fake tick source for tests and tools: returns fakeTicks, then adds
// fakeTickStep (so busy waits still finish).
extern uint32_t fakeTicks;
extern uint32_t fakeTickStep;
uint32_t fakeTickSource();
