#include "play/gamelevel.h"

#include <string>

#include "frontend/worldevents.h"
#include "core/gamestate.h"
#include "core/stepio.h"
#include "world/level.h"
#include "world/player.h"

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
    if (level == loadedLevel) loadedLevel = nullptr;
    playWorldEvents(&events);
}

int scratchLoadLevel(const char* path, RunRecord* run, int32_t* crystalTarget) {
    RunRecord own;
    if (!run) run = &own;
    Player player;
    run->player = &player;
    Level* scratch = new Level;
    scratch->state = run;
    scratch->quiet = 1;
    int r = loadLevel(scratch, path) == 0 ? 0 : 1;
    if (crystalTarget) *crystalTarget = scratch->crystalTarget;
    freeLevel(scratch);
    delete scratch;
    run->player = nullptr;
    return r;
}
