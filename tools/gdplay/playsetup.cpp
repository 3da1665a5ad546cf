#include "tools/gdplay/playsetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "pack/archive.h"
#include "pack/levelpack.h"
#include "core/cellanim.h"

const char* programName = "gdplay";

const char* baseName(const char* path) {
    if (!path || !*path) return "gdplay";
    const char* slash = std::strrchr(path, '/');
    return slash && slash[1] ? slash + 1 : path;
}

int parsePlayArgs(int argc, char** argv, PlayArgs* out) {
    for (int i = 0; i < argc; i++) {
        if (!std::strcmp(argv[i], "--cells") || !std::strcmp(argv[i], "--game")) {
            // An option without a value fails the parse. Below, the character after the dashes
            // picks the field: 'c' for --cells, 'g' for --game.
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
    // The last match counts: "/g/data/level/x.dat" gives "/g/", while "data/level/x.dat" gives "",
    // the current folder.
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

static bool packLevelIs(const PackLevel& l, const std::string& name) {
    return l.entry == name || l.entry == "levels/" + name || l.entry == "levels/" + name + ".dat";
}

int resolveLevelArgument(const std::string& arg, std::string* levelPath) {
    *levelPath = arg;
    const std::string suffix = ".gdpack";
    size_t at = arg.rfind(suffix + ":");
    bool whole =
        arg.size() > suffix.size() && arg.compare(arg.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (!whole && at == std::string::npos) return 0;
    // A level file that happens to be named so is still read as one.
    if (!whole && exists(arg)) return 0;
    const std::string file = whole ? arg : arg.substr(0, at + suffix.size());
    const std::string name = whole ? "" : arg.substr(at + suffix.size() + 1);
    LevelPack pack;
    std::string why;
    if (readLevelPack(file.c_str(), &pack, &why) != 0) {
        std::printf("%s: cannot open the level pack: %s\n", file.c_str(), why.c_str());
        return -1;
    }
    const PackLevel* found = nullptr;
    char* end = nullptr;
    long number = name.empty() ? 0 : std::strtol(name.c_str(), &end, 10);
    for (const PackLevel& l : pack.levels)
        if (!name.empty() && packLevelIs(l, name)) found = &l;
    if (!found && end && *end == '\0' && number >= 1 && number <= static_cast<long>(pack.levels.size()))
        found = &pack.levels[static_cast<size_t>(number - 1)];
    if (!found) {
        if (name.empty())
            std::printf("%s: which level? Name one as %s:NAME or %s:NUMBER:\n", file.c_str(), file.c_str(),
                        file.c_str());
        else std::printf("%s: the pack holds no level %s; it holds:\n", file.c_str(), name.c_str());
        for (size_t i = 0; i < pack.levels.size(); i++) {
            std::string shown = pack.levels[i].entry;
            if (shown.compare(0, 7, "levels/") == 0) shown = shown.substr(7);
            if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, ".dat") == 0)
                shown.resize(shown.size() - 4);
            std::printf("  %zu %s\n", i + 1, shown.c_str());
        }
        return -1;
    }
    publishLevelPack(pack);
    *levelPath = packEntryPath(pack.manifest.id, found->entry);
    return 0;
}
