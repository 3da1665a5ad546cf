// Shared by the tests that run the staged game in-process (play-through, bad
// files, no data loss): a private copy of the staged folder, file helpers
// and key presses as a player makes them.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "core/gamestate.h"
#include "app/harness.h"
#include "menu/menu.h"
#include "tests/support/files.h"

namespace staged {

namespace fs = std::filesystem;

using testfs::readFile;
using testfs::writeFile;

inline const fs::path GAME = fs::path(GD_BINARY_DIR) / "game";
inline const fs::path TREE = fs::path(GD_BINARY_DIR) / "stage_tree";



// A copy of the staged folder under /tmp, without the player's own files,
// so nothing a test does reaches the build's game folder.
struct Copy {
    fs::path dir;
    explicit Copy(const char* tag = "gd_game") {
        std::string tmpl = std::string("/tmp/") + tag + "_XXXXXX";
        dir = mkdtemp(&tmpl[0]);
        fs::copy(GAME, dir, fs::copy_options::recursive);
        fs::remove(dir / "game.cfg");
        fs::remove(dir / "data" / "save.dat");
        fs::remove(dir / "data" / "records.txt");
    }
    ~Copy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
};

// The type of the head Menu, 0 while playing.
inline int head() { return game.menuHead ? game.menuHead->type : 0; }

// One press seen by one frame, then time for the key repeat to pass.
inline void tap(int key) {
    harness::tapKey(key);
    harness::runFrames(2);
    harness::runFrames(20);
}

// Two keys held together for two frames: a held combination acts again
// after each pause, as it does for a player.
inline void chord(int a, int b, int frames = 2) {
    harness::pressKey(a);
    harness::pressKey(b);
    harness::runFrames(frames);
    harness::releaseKey(a);
    harness::releaseKey(b);
    harness::runFrames(20);
}

}  // namespace staged
