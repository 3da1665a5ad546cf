// Level loads of the running game: what the world asks for while loading or
// freeing (the level's music, the effect list) is played at once.
#pragma once

struct Level;

int loadLevelAndPlay(Level* level, const char* path);
void freeLevelAndPlay(Level* level);
// The file the Level was last loaded from by loadLevelAndPlay ("" for any
// other Level): a result counts as a record only on the level's own file,
// not on a quick save of it.
const char* levelLoadedFrom(const Level* level);
