#include "menu/gamelevel.h"

#include "audio/worldevents.h"
#include "core/stepio.h"
#include "world/level.h"

int loadLevelAndPlay(Level* level, const char* path) {
    WorldEvents events;
    int r = loadLevel(level, path, &events);
    playWorldEvents(&events);
    return r;
}

void freeLevelAndPlay(Level* level) {
    WorldEvents events;
    freeLevel(level, &events);
    playWorldEvents(&events);
}
