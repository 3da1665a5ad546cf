// Level loads of the running game: what the world asks for while loading or
// freeing (the level's music, the effect list) is played at once.
#pragma once

struct Level;

int loadLevelAndPlay(Level* level, const char* path);
void freeLevelAndPlay(Level* level);
