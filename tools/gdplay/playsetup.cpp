#include "tools/gdplay/playsetup.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "pack/archive.h"
#include "core/cellanim.h"

int parsePlayArgs(int argc, char** argv, PlayArgs* out) {
    for (int i = 0; i < argc; i++) {
        if (!std::strcmp(argv[i], "--cells") || !std::strcmp(argv[i], "--game")) {
            if (i + 1 >= argc) return -1;
            (argv[i][2] == 'c' ? out->cells : out->gameDir) = argv[i + 1];
            i++;
        } else {
            out->rest.push_back(argv[i]);
        }
    }
    return 0;
}

static bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// The folder that holds data/ for a level at ".../data/level/x.dat".
static std::string gameFolderOf(const std::string& levelPath) {
    size_t at = levelPath.rfind("data/level/");
    if (at == std::string::npos) return "";
    return levelPath.substr(0, at);
}

void prepareWorld(const PlayArgs& args, const std::string& levelPath) {
    std::string dir = args.gameDir.empty() ? gameFolderOf(levelPath) : args.gameDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (!args.gameDir.empty() || exists(dir + "game.dat")) {
        if (exists(dir + "patch.dat")) mountArchive((dir + "patch.dat").c_str(), 0);
        if (exists(dir + "game.dat")) mountArchive((dir + "game.dat").c_str(), 0);
    }
    // The rules time themselves by the kind table; the sheet only animates
    // the pictures (the level sheet draws them).
    if (!args.cells.empty()) {
        if (readCellAnimations(args.cells.c_str()) != 0)
            std::fprintf(stderr, "note: cannot read cell sheet %s\n", args.cells.c_str());
        return;
    }
    const std::string tries[] = {dir + "data/cells.txt", "data/cells.txt"};
    for (const std::string& t : tries)
        if (readCellAnimations(t.c_str()) == 0) return;
}
