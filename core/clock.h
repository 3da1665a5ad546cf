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
// Waits ms milliseconds that do not count as game time; sleeps through the
// installed sleep function.
void waitMs(uint32_t ms);

// The game installs SDL_Delay, the test harness a fake that moves fakeTicks;
// without one, a sleep spins on the tick source.
using SleepFunction = void (*)(uint32_t ms);
void setSleepFunction(SleepFunction sleep);
void sleepMs(uint32_t ms);

// A fake tick source for tests and tools: returns fakeTicks, then adds
// fakeTickStep (so busy waits still finish).
extern uint32_t fakeTicks;
extern uint32_t fakeTickStep;
uint32_t fakeTickSource();
