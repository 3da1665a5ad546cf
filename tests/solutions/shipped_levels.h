// Shared by the tests that play the shipped levels in the game: the levels
// of a list with what the headless player makes of their stored solutions,
// and the way through the menus to any of them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/harness.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "menu/actions.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "pack/archive.h"
#include "tests/playthrough/staged_game.h"
#include "core/cellanim.h"
#include "world/replay.h"

namespace staged {

inline const fs::path SOLUTIONS = fs::path(GD_SOURCE_DIR) / "assets" / "solutions";

struct Entry {
    std::string path;  // as the list names it
    std::string stem;
    KeyScript script;
    std::string scriptError;  // empty when the script was read
    PlayResult headless;
};

// The list of the copy, with what the headless player makes of each stored
// solution on the copy's own archive (levels and cell timings).
inline std::vector<Entry> headlessEntries(const Copy& copy, int scenario) {
    std::vector<Entry> entries;
    if (mountArchive((copy.dir / "game.dat").c_str(), 0) != 0) return entries;
    readLevelList((copy.dir / scenarioListFile(scenario)).c_str());
    readCellAnimations("data/cells.txt");
    for (int i = 0; i < levelList.levelCount; i++) {
        Entry e;
        e.path = levelList.entries[i].path;
        e.stem = fs::path(e.path).stem().string();
        const fs::path keys = SOLUTIONS / (e.stem + ".keys");
        if (loadKeyScript(keys.c_str(), &e.script, &e.scriptError) == 0) {
            PlaySession s;
            beginPlay(&s, e.path.c_str());
            e.headless = runKeyScript(&s, e.script);
            endPlay(&s);
        } else if (e.scriptError.empty()) {
            e.scriptError = "unreadable";
        }
        entries.push_back(std::move(e));
    }
    unmountArchives();
    return entries;
}

inline bool menuOpen(int type) {
    for (const Menu* m = game.menuHead; m; m = m->next)
        if (m->type == type) return true;
    return false;
}

// Enter on the head Menu, acted on in the second frame; nothing else runs.
inline void pressEnter() {
    harness::tapKey(KEY_RETURN);
    harness::runFrames(2);
}

inline void choose(int button) {
    ASSERT_NE(game.menuHead, nullptr);
    game.menuHead->selected = button;
    tap(KEY_RETURN);
}

// From anywhere in the game to the level selection of `scenario`, then the
// level of `index` started.
inline void startFromMenus(int scenario, int index) {
    for (int i = 0; i < 6 && head() != 1; i++) {
        if (head() == 8 || head() == 9) tap(KEY_RETURN);  // on to the next level, left at once
        if (head() == 0) tap(KEY_ESCAPE);
        if (head() == 7) choose(5);  // in-game menu: MAIN MENU
        if (head() == 3) choose(3);  // game over: MAIN MENU
    }
    ASSERT_EQ(head(), 1);
    choose(1);
    ASSERT_EQ(head(), 5);
    choose(scenario);
    ASSERT_EQ(head(), 15);
    levelSelectIndex = index;
    pressEnter();
    ASSERT_EQ(head(), 0);
}

// The game started on the copy, at its main menu. The start-up messages
// are not these tests' business.
inline void startGame(const Copy& copy) {
    testing::internal::CaptureStdout();
    const int started = harness::start(copy.dir.c_str());
    const bool menu = started == 0 && harness::runUntil([] { return game.menuHead != nullptr; }, 500);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(started, 0);
    ASSERT_TRUE(menu);
}

// One test per scenario list (1..6), named after it; the game is stopped
// after each.
struct EachList : ::testing::TestWithParam<int> {
    void TearDown() override {
        if (harness::running()) harness::stop();
    }
};

inline std::string listName(const ::testing::TestParamInfo<int>& info) {
    std::string name = fs::path(scenarioListFile(info.param)).stem().string();
    return name.substr(name.find('_') + 1);
}

}  // namespace staged
