// The world's tick: fixed 20 ms simulation steps at a clock the caller gives
// (the game's tick at the GameClock is gameTick, gfx/gametick.h).
#pragma once
#include <cstdint>

#include "core/stepio.h"

struct Level;

constexpr int STEP_MS = 20;
// A stalled machine must not freeze the game catching up.
constexpr int MAX_STEPS_PER_TICK = 50;

// Called after each step (tests watch the world step by step).
using StepObserver = void (*)(const Level* level, void* context);

// The world's share of a tick, at `clock`: object animations, then the due
// 20 ms steps (at most MAX_STEPS_PER_TICK), each at its own time. Touches
// nothing but the Level and `events`. Returns the number of steps run.
int advanceWorld(Level* level, int32_t clock, StepKeys keys, WorldEvents* events,
                 StepObserver observer = nullptr, void* context = nullptr);
// One simulation step (objects, monsters, player) at level->lastStepTime.
void simulationStep(Level* level, StepKeys keys, WorldEvents* events);
