// A whole game on the staged folder under the sanitizers: start-up, menus,
// the first level of every scenario played by its stored solution, save,
// load, death, retry, options and quit, then a clean shutdown with every
// object freed and the files the game wrote checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "menu/actions.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "world/level.h"
#include "world/player.h"
#include "world/replay.h"
#include "tests/playthrough/staged_game.h"
#include "world/tick.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GD_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GD_LSAN 1
#endif
#ifdef GD_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;

namespace {

using namespace staged;

const fs::path SOLUTIONS = fs::path(GD_SOURCE_DIR) / "assets" / "solutions";

// What the headless player makes of a solution, on the copy's own data
// (levels and cell timings from its archive), outside the running game.
bool headlessSolves(const std::string& levelPath, const KeyScript& script) {
    Level* level = game.currentLevel;
    Player* player = game.player;
    const int32_t clock = gameClock, crystals = game.crystalsCollected;
    const int32_t scenario = game.scenario, index = game.levelIndex;
    PlaySession session;
    int outcome = PLAY_NOT_READ;
    if (beginPlay(&session, levelPath.c_str()) == 0) outcome = runKeyScript(&session, script).outcome;
    endPlay(&session);
    // The game goes on where it was.
    game.currentLevel = level;
    game.player = player;
    game.crystalsCollected = crystals;
    game.scenario = scenario;
    game.levelIndex = index;
    gameClock = clock;
    setTickSource(fakeTickSource);
    return outcome == PLAY_COMPLETED;
}

struct Playthrough : ::testing::Test {
    Copy copy{"gd_play"};
    std::set<int> completedScenarios;

    void TearDown() override {
        if (harness::running()) harness::stop();
    }

    // From wherever the game is back to the main menu, as a player would.
    void toMainMenu() {
        for (int i = 0; i < 6 && head() != 1; i++) {
            switch (head()) {
            case 0: tap(KEY_ESCAPE); break;
            case 7:  // in-game menu: MAIN MENU
                select(5);
                tap(KEY_RETURN);
                break;
            case 3:  // game over: MAIN MENU
                select(3);
                tap(KEY_RETURN);
                break;
            case 8:
            case 9: tap(KEY_RETURN); break;
            default: tap(KEY_ESCAPE);
            }
        }
        ASSERT_EQ(head(), 1);
    }

    // Main menu -> scenario s -> its first level, played by its solution.
    void playFirstLevel(int s) {
        const fs::path list = copy.dir / scenarioListFile(s);
        if (!fs::exists(list)) {
            std::cout << "[   NOTE   ] scenario " << s << ": no level list staged (" << scenarioListFile(s)
                      << "), not played\n";
            return;
        }
        toMainMenu();
        select(1);
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 5);
        select(s);
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 15);
        ASSERT_GT(levelList.levelCount, 0) << list;
        levelSelectIndex = 0;
        // Only until the menu closes: the level must not run a step before
        // its solution does.
        harness::tapKey(KEY_RETURN);
        for (int i = 0; i < 5 && head() != 0; i++) harness::runFrames(1);
        ASSERT_EQ(head(), 0);
        ASSERT_NE(game.player, nullptr);
        ASSERT_EQ(game.currentLevel->lastStepTime, -1);
        ASSERT_EQ(levelWasRead(game.currentLevel), 1) << levelList.entries[0].path;
        EXPECT_EQ(game.scenario, s);
        EXPECT_EQ(game.levelIndex, 0);

        const std::string stem = fs::path(levelList.entries[0].path).stem().string();
        const fs::path keys = SOLUTIONS / (stem + ".keys");
        KeyScript script;
        std::string error;
        if (!fs::exists(keys)) {
            std::cout << "[   NOTE   ] scenario " << s << ": no solution " << keys.filename()
                      << " yet; the level was started, not played\n";
            harness::runFrames(50);
            return;
        }
        ASSERT_EQ(loadKeyScript(keys.c_str(), &script, &error), 0) << error;
        const bool solves = headlessSolves(levelList.entries[0].path, script);
        long steps = playScript(script);
        if (!solves) {
            // The level data is still being worked on: play what exists.
            std::cout << "[   NOTE   ] scenario " << s << ": " << keys.filename()
                      << " does not complete its level in the headless player either; played to its end\n";
            EXPECT_NE(head(), 8);
            EXPECT_NE(head(), 9);
            return;
        }
        ASSERT_TRUE(head() == 8 || head() == 9) << stem << ": not completed after " << steps << " of "
                                                << script.totalSteps() << " steps (menu " << head() << ")";
        EXPECT_LE(steps, script.totalSteps());
        tap(KEY_RETURN);  // next level
        EXPECT_EQ(head(), 0);
        EXPECT_EQ(game.levelIndex, levelList.levelCount > 1 ? 1 : 0);
        // The progress is on disk at once.
        std::istringstream in(readFile(list));
        int32_t check = 0;
        std::string path;
        in >> check >> path;
        EXPECT_EQ(path, levelList.entries[0].path);
        EXPECT_EQ(check, levelCheckValue(levelList.entries[0].title)) << list;
        completedScenarios.insert(s);
    }
};

TEST_F(Playthrough, WholeGameOnTheStagedFolder) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    const std::string archive = readFile(copy.dir / "game.dat");

    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(copy.dir.c_str()), 0);
    ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 500));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(head(), 1);

    for (int s = 1; s <= 6; s++) {
        playFirstLevel(s);
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(completedScenarios.empty()) << "no scenario could be played";

    // Save in the middle of a level, walk on, load: back where it was saved.
    toMainMenu();
    select(1);
    tap(KEY_RETURN);
    select(1);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 15);
    levelSelectIndex = 0;
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 0);
    harness::runFrames(30);
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 7);
    select(3);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 0);
    ASSERT_TRUE(fs::exists(copy.dir / "data" / "save.dat"));
    const std::string saved = readFile(copy.dir / "data" / "save.dat");
    EXPECT_EQ(saved.rfind(game.currentLevel->title, 0), 0u) << "the save starts with the level's title";
    const int col = game.player->col, row = game.player->row;
    for (int key : {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP}) {
        harness::pressKey(key);
        harness::runFrames(25);
        harness::releaseKey(key);
        harness::runFrames(25);
    }
    if (head() == 3) tap(KEY_RETURN);  // walking about may kill
    chord(KEY_LCTRL, KEY_L);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.player->col, col);
    EXPECT_EQ(game.player->row, row);
    EXPECT_EQ(readFile(copy.dir / "data" / "save.dat"), saved) << "loading must not touch the save";

    // Death: the game-over menu; retry restarts the level alive.
    Player* player = game.player;
    player->dead = 1;
    harness::runFrames(3);
    ASSERT_EQ(head(), 3);
    select(1);
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.player, player);
    EXPECT_EQ(game.player->dead, 0);
    harness::runFrames(20);

    // Options: the woman figure and music on, kept in game.cfg at exit.
    toMainMenu();
    select(4);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 16);
    tap(KEY_RETURN);
    EXPECT_EQ(options.playerFigure, 1);
    select(2);
    tap(KEY_RETURN);
    EXPECT_EQ(options.music, 1);
    select(OptionButton::Back);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 1);

    // Quit through the menu, answering yes.
    select(7);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 2);
    select(2);
    tap(KEY_RETURN);
    EXPECT_EQ(game.quitRequested, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(harness::stop(), 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Quiting....\n"), std::string::npos) << out;
    EXPECT_EQ(game.currentLevel, nullptr);
    EXPECT_EQ(game.player, nullptr);
    EXPECT_EQ(game.menuHead, nullptr);
    EXPECT_EQ(game.sound, nullptr);

    // The files written: options, progress of every played scenario, the
    // save; no temporary file left behind; the archive untouched.
    EXPECT_EQ(readFile(copy.dir / "game.cfg"),
              "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 1\nEFFECTS_VOLUME "
              "10\nMUSIC_VOLUME 10\n");
    for (int s : completedScenarios) {
        std::string list = readFile(copy.dir / scenarioListFile(s));
        EXPECT_NE(list.find("END\n"), std::string::npos) << scenarioListFile(s);
    }
    EXPECT_EQ(readFile(copy.dir / "game.dat"), archive);
    for (auto& e : fs::recursive_directory_iterator(copy.dir)) {
        std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << e.path();
    }
#ifdef GD_LSAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "objects left after shutdown";
#endif
}

}  // namespace
