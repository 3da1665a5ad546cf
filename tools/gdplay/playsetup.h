// Shared set-up of the gdplay commands: options, game folder, cell timings.
#pragma once
#include <string>
#include <vector>

struct PlayArgs {
    std::string cells;   // --cells PATH
    std::string gameDir; // --game DIR
    std::vector<std::string> rest;  // the positional arguments
};

// Splits off --cells and --game; 0, or -1 for a malformed option.
int parsePlayArgs(int argc, char** argv, PlayArgs* out);
// Mounts the game folder's archives (when --game is given or the level
// lies under a folder with game.dat) and reads the cell sheet's animations
// when there is one; the rules need none.
void prepareWorld(const PlayArgs& args, const std::string& levelPath);
