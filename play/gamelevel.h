// Level loads of the running game: what the world asks for while loading or
// freeing (the level's music, the effect list) is played at once.
#pragma once
#include <cstdint>

struct Level;

int loadLevelAndPlay(Level* level, const char* path);
void freeLevelAndPlay(Level* level);
// The file the Level was last loaded from by loadLevelAndPlay ("" for any
// other Level): a result counts as a record only on the level's own file,
// not on a quick save of it.
const char* levelLoadedFrom(const Level* level);

struct RunRecord;
// Reads a level file into a scratch Level on a scratch run, touching nothing
// of the game, and prints nothing. 0 when it reads whole. `run` (when given)
// receives what the file sets (a quick save's scenario, level, pack), and
// `crystalTarget` its target.
int scratchLoadLevel(const char* path, RunRecord* run, int32_t* crystalTarget = nullptr);
