/*
 * Wraps loading and freeing a level so that the events the world gathers meanwhile are played at
 * once, and remembers which Level was loaded last and its path.
 */
#include "menu/gamelevel.h"

#include <string>

#include "audio/worldevents.h"
#include "core/stepio.h"
#include "world/level.h"

static const Level* loadedLevel = nullptr;
static std::string loadedPath;

const char* levelLoadedFrom(const Level* level) {
    return level && level == loadedLevel ? loadedPath.c_str() : "";
}

int loadLevelAndPlay(Level* level, const char* path) {
    WorldEvents events;
    int r = loadLevel(level, path, &events);
    loadedLevel = level;
    loadedPath = path ? path : "";
    playWorldEvents(&events);
    return r;
}

void freeLevelAndPlay(Level* level) {
    WorldEvents events;
    freeLevel(level, &events);
    // A later Level at the same address must not inherit the path.
    if (level == loadedLevel) loadedLevel = nullptr;
    playWorldEvents(&events);
}
