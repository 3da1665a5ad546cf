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

#include <gtest/gtest.h>

#include "app/harness.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "menu/menu.h"
#include "world/level.h"
#include "world/replay.h"
#include "world/tick.h"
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

// Moves the head menu's highlight to `button` with the Down key.
inline void select(int button) {
    ASSERT_NE(game.menuHead, nullptr);
    for (int i = 0; i < 12 && game.menuHead->selected != button; i++) tap(KEY_DOWN);
    ASSERT_EQ(game.menuHead->selected, button);
}

inline void setArrows(uint8_t keys) {
    harness::setKey(KEY_UP, keys & PLAY_UP);
    harness::setKey(KEY_DOWN, keys & PLAY_DOWN);
    harness::setKey(KEY_LEFT, keys & PLAY_LEFT);
    harness::setKey(KEY_RIGHT, keys & PLAY_RIGHT);
}

// Plays a key script in the real main loop, one simulation step per frame:
// the clock moves exactly 20 ms a frame (no time for clock reads), so every
// step sees the keys of its own script line, as in the headless player.
// Returns when a menu opens or the script (and a short grace) has run.
inline long playScript(const KeyScript& script) {
    const uint32_t step = fakeTickStep;
    fakeTickStep = 0;
    long k = 0;
    const long total = script.totalSteps();
    Level* level = game.currentLevel;
    int32_t last = level->lastStepTime;
    for (long frame = 0; frame < total + 200 && !game.menuHead && !game.quitRequested; frame++) {
        setArrows(script.keysAt(k));
        harness::runFrames(1, STEP_MS);
        if (game.currentLevel != level) break;
        if (last != -1) {
            EXPECT_LE(level->lastStepTime - last, STEP_MS) << "two steps in one frame";
            k += (level->lastStepTime - last) / STEP_MS;
        }
        last = level->lastStepTime;
    }
    setArrows(0);
    fakeTickStep = step;
    return k;
}

}  // namespace staged
