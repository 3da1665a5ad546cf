// The game's tick at the GameClock: the front end's pictures (effects that
// expire, decoration animations), then the world's due steps.
#pragma once

#include "core/stepio.h"
#include "world/tick.h"

// Effects, animations, then the due steps with the keys held this frame.
// The game plays `events` right after.
int gameTick(Level* level, StepKeys keys, WorldEvents* events, StepObserver observer = nullptr,
             void* context = nullptr);
