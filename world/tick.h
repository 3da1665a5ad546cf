// The game tick: fixed 20 ms simulation steps driven by the GameClock.
#pragma once

struct Level;

constexpr int STEP_MS = 20;
// A stalled machine must not freeze the game catching up.
constexpr int MAX_STEPS_PER_TICK = 50;

int gameTick(Level* level);
// One simulation step (objects, monsters, player) at the current GameClock,
// without music, animation or step timing: for tools that drive the clock.
void simulationStep(Level* level);
