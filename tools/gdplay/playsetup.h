// Shared set-up of the gdplay commands: options, game folder, cell timings.
#pragma once
#include <string>
#include <vector>

// The name the program was started under (installed: "gleamdeep-play"),
// which the usage texts show; main sets it from argv[0].
extern const char* programName;
// The last part of a path ("/usr/games/gleamdeep-play" -> "gleamdeep-play").
const char* baseName(const char* path);

struct PlayArgs {
    std::string cells;              // --cells PATH
    std::string gameDir;            // --game DIR
    std::vector<std::string> rest;  // the positional arguments
};

// Splits off --cells and --game; 0, or -1 for a malformed option.
int parsePlayArgs(int argc, char** argv, PlayArgs* out);
// Mounts the game folder's archives (when --game is given or the level
// lies under a folder with game.dat) and reads the cell sheet's animations
// when there is one; the rules need none.
void prepareWorld(const PlayArgs& args, const std::string& levelPath);

// A LEVEL argument of the form PACK.gdpack:NAME names a level inside a level
// pack: NAME is its file name in the pack ("first", "first.dat" or
// "levels/first.dat") or its number in the pack's list (1 for the first).
// Reads the pack and makes its levels readable; *levelPath is then the
// level's path in the file layer. Any other argument is kept as it is.
// 0, or -1 with a message printed (pack unreadable, no such level).
int resolveLevelArgument(const std::string& arg, std::string* levelPath);
