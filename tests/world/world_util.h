// Helpers of the world tests: fixture paths, levels from text, sessions.
#pragma once
#include <unistd.h>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/gamestate.h"
#include "core/cellanim.h"
#include "world/level.h"
#include "world/object.h"
#include "world/replay.h"
#include "tests/support/files.h"

using testfs::readFile;
using testfs::writeFile;

inline std::string fixture(const std::string& name) {
    return std::string(GD_SOURCE_DIR) + "/tests/fixtures/world/" + name;
}

// CTest runs tests in parallel processes: keep their files apart.
inline std::string tempPath(const std::string& name) {
    return std::string(GD_BINARY_DIR) + "/world_test_" + std::to_string(getpid()) + "_" + name;
}

// A level text: title, the given rows (row 0 first, each padded to 20
// with the default row "X" + blanks + "X"), then keyword lines.
inline std::string levelText(std::initializer_list<std::pair<int, std::string>> rows,
                             const std::string& extra = "", int crystals = 1,
                             const std::string& title = "Test level") {
    std::string grid[GRID_ROWS];
    for (int r = 0; r < GRID_ROWS; r++)
        grid[r] = (r == 0 || r == GRID_ROWS - 1) ? std::string(20, 'X') : "X" + std::string(18, ' ') + "X";
    for (const auto& p : rows) {
        std::string line = p.second;
        if (line.size() < 20) line += grid[p.first].substr(line.size());
        grid[p.first] = line;
    }
    std::string t = title + "\n";
    for (const auto& g : grid) t += g + "\n";
    return t + extra + "CRYSTALS " + std::to_string(crystals) + "\n";
}

// A session on a level written from text, with the test cell timings.
struct WorldFixture : ::testing::Test {
    PlaySession s;
    void SetUp() override { readCellAnimations(fixture("cells.txt").c_str()); }
    void TearDown() override { endPlay(&s); }
    int load(const std::string& text, const char* name = "level.dat") {
        std::string p = tempPath(name);
        writeFile(p, text);
        return beginPlay(&s, p.c_str());
    }
    void steps(int n, uint8_t keys = 0) {
        for (int i = 0; i < n; i++) playStep(&s, keys);
    }
    char cell(int c, int r) const { return renderGrid(&s)[r * 21 + c]; }
};
