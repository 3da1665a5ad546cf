// SHOW SOLUTION: a shipped level's stored solution (data/solutions/<level
// name>.keys, packed with the game) plays in the level; any key stops it.
#pragma once
#include <cstdint>
#include <string>

struct Level;

// The stored solution file of the current list level, when one is stored
// ("" otherwise).
std::string solutionPathForCurrentLevel();
// Reads that solution and starts showing it on the current Level (which the
// caller has just restarted). False when there is none or it cannot be read.
bool startWatching();
void stopWatching();
// True while a solution plays on `level`.
bool watching(const Level* level);
// The keys of the given step of the solution (0 past its end).
uint8_t watchedKeys(long step);
long watchedSteps();
// A key or button pressed while watching (after the one that chose the
// button was let go).
bool watchInterrupted();

// What the last solution shown came to: the step it completed the level
// in, or -1 while none did.
extern long lastWatchCompletedAt;
