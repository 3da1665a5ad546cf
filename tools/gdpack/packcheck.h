// Checks of a level pack's levels for the tools that make and read packs:
// the level lint and the replay of its solution on the real simulation.
#pragma once
#include <string>
#include <vector>

struct LevelPack;

struct PackLevelCheck {
    std::string title;                  // the level's first line
    std::vector<std::string> problems;  // lint faults, a solution that fails
    bool hasSolution = false;
    long solvedAt = 0;  // step the solution completes the level in
    bool ok() const { return problems.empty(); }
};

// Lints the level text and, when `solution` is not empty, plays it: it must
// complete the level without the player dying. Uses the cell timings the
// cell table holds (readCellAnimations).
PackLevelCheck checkPackLevel(const std::string& levelText, const std::string& solution);

// One line per level ("PASS  1 levels/a.dat  Title" or "FAIL ... : why"),
// then "N passed, N failed". Returns the number that failed.
int checkLevelPack(const LevelPack& pack, std::vector<std::string>* lines);
