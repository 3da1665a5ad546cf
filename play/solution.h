// SHOW SOLUTION: a level's stored solution plays in the level; any key stops
// it. Shipped levels keep theirs in data/solutions/<level name>.keys (packed
// with the game), the player's own levels beside the level file, a pack's
// levels inside the pack. WATCH MY BEST plays the player's best tape
// (play/tapes.h) the same way.
#pragma once
#include <cstdint>
#include <string>

struct Level;

// The solution file a level file of a list would have ("" for a place that
// keeps none).
std::string solutionPathForLevel(const char* levelPath);
// The stored solution file of a list's level (a pack's, a shipped or the
// player's own), when one is stored ("" otherwise).
std::string storedSolutionPath(const char* levelPath);
// The stored solution file of the current list level, when one is stored
// ("" otherwise).
std::string solutionPathForCurrentLevel();
// Reads that solution and starts showing it on the current Level (which the
// caller has just restarted). False when there is none or it cannot be read.
bool startWatching();
void stopWatching();
// The player's tape of the current list level ("" when there is none).
std::string bestTapePathForCurrentLevel();
// Starts the tape on the current Level (just restarted): 0 playing; 1 no
// tape; 2 the tape no longer completes the level (it changed), so it is
// not played.
int startWatchingBest();
// True while what plays is the player's own tape, not a solution.
bool watchingBest();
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
