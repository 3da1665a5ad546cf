// Headless play of one level for the level tools, on the world's replay
// session (the same stepping as gdplay run).
#pragma once
#include <cstdint>
#include <string>

#include "world/replay.h"

struct LevelPlay {
    PlaySession s;
    Level* level = nullptr;
    Player* player = nullptr;

    LevelPlay() = default;
    ~LevelPlay() { endPlay(&s); }
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    // 0 loaded cleanly; 1 the file could not be read or is incomplete.
    int load(const std::string& path);
    void step(uint8_t keys) { playStep(&s, keys); }
    long steps() const { return s.step; }
    bool completed() const;
    bool dead() const { return player->dead != 0; }
    int crystals() const;
    int target() const { return level->crystalTarget; }
};

// Reads the animation timings of the cell sheet; an empty path keeps what
// the cell table holds. 0 read, -1 cannot be read.
int useCellSheet(const std::string& path);
