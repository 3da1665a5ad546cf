#include "tools/gdplay/levelplay.h"

#include "core/cellanim.h"

int LevelPlay::load(const std::string& path) {
    int r = beginPlay(&s, path.c_str());
    level = s.level;
    player = s.player;
    return r;
}

int LevelPlay::crystals() const { return s.state.crystalsCollected; }

bool LevelPlay::completed() const { return s.state.crystalsCollected >= level->crystalTarget; }

int useCellSheet(const std::string& path) {
    if (path.empty()) return 0;
    return readCellAnimations(path.c_str());
}
