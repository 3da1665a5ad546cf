// gdplay merge-list: brings an installed level list into the player's copy
// with the game's own list rules (pack/listfile.h), for the launcher and
// staging. Run in the player's game folder, where the lock lives.
#include <cstdio>
#include <cstring>
#include <string>

#include "pack/listfile.h"
#include "pack/vfile.h"
#include "tools/gdplay/levels.h"
#include "tools/gdplay/playsetup.h"

int cmdMergeList(int argc, char** argv) {
    std::string installed, player, base;
    for (int i = 0; i < argc; i++) {
        if (!std::strcmp(argv[i], "--base") && i + 1 < argc) base = argv[++i];
        else if (installed.empty()) installed = argv[i];
        else if (player.empty()) player = argv[i];
        else installed.clear(), i = argc;
    }
    if (installed.empty() || player.empty()) {
        std::printf("usage: %s merge-list INSTALLED PLAYER [--base PREVIOUS]\n", programName);
        return 2;
    }
    std::string err;
    if (mergeInstalledList(installed.c_str(), player.c_str(), base.c_str(), &err) != 0) {
        std::printf("merge-list: %s\n", err.c_str());
        return 1;
    }
    // The installed list this merge saw: the next one knows what it dropped.
    if (!base.empty()) {
        ListText now;
        if (readListFile(installed.c_str(), &now) == 0) {
            std::string bytes = formatListText(now);
            PackedFile f = pfCreate(base.c_str());
            if (f) pfWrite(bytes.data(), 1, bytes.size(), f);
            if (!f || pfCommit(f) != 0) {
                std::printf("merge-list: cannot write %s\n", base.c_str());
                return 1;
            }
        }
    }
    return 0;
}
