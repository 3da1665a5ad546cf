// SHOW SOLUTION in the real main loop: every shipped level is started
// through the menus, the in-game menu's SHOW SOLUTION plays its stored
// solution, and it completes the level in the step the headless player
// completes it; the level then starts again for the player, unmarked.
// Also: any key stops a solution, and levels without one do not offer it.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "play/playhistory.h"
#include "play/rewind.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "play/solution.h"
#include "tests/solutions/shipped_levels.h"
#include "world/level.h"
#include "world/tick.h"

namespace {

using namespace staged;

// Escape, then the in-game menu's SHOW SOLUTION.
void showSolution() {
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 7);
    ASSERT_EQ(game.menuHead->buttons[6].defined, 1) << "SHOW SOLUTION is offered";
    choose(6);
    ASSERT_EQ(head(), 0);
}

// Easy lists a level of the player's own first (no solution is stored for
// it), then easy02; the game started on that copy.
void startWithOneLevelOfMyOwn(const Copy& copy) {
    writeFile(copy.dir / "data" / "level" / "mine.dat",
              readFile(fs::path(GD_SOURCE_DIR) / "assets/data/level/easy01.dat"));
    writeFile(copy.dir / "data" / "levels_easy.txt", "0 data/level/mine.dat\n0 data/level/easy02.dat\n");
    startGame(copy);
}

using WatchSolutions = EachList;

TEST_P(WatchSolutions, EveryStoredSolutionCompletesItsLevel) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    const int scenario = GetParam();
    Copy copy{"gd_watch"};
    if (!fs::exists(copy.dir / scenarioListFile(scenario))) GTEST_SKIP() << "no list staged";
    const std::vector<Entry> entries = headlessEntries(copy, scenario);
    ASSERT_FALSE(entries.empty());
    startGame(copy);
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < entries.size(); i++) {
        const Entry& e = entries[i];
        SCOPED_TRACE(e.stem);
        startFromMenus(scenario, static_cast<int>(i));
        if (HasFatalFailure()) return;
        showSolution();
        if (HasFatalFailure()) return;
        const Level* shown = game.currentLevel;
        ASSERT_TRUE(watching(shown));
        const long frames = watchedSteps() + 100;
        // Frames of 20 ms, as the headless player steps.
        const uint32_t tickStep = fakeTickStep;
        fakeTickStep = 0;
        for (long f = 0;
             f < frames && watching(game.currentLevel) && game.currentLevel == shown && !game.menuHead; f++)
            harness::runFrames(1, STEP_MS);
        harness::runFrames(1, STEP_MS);  // the restarted level's first tick
        fakeTickStep = tickStep;
        EXPECT_EQ(lastWatchCompletedAt, e.headless.step)
            << "the headless player: " << describeResult(e.headless);
        // Restarted for the player, nothing marked.
        EXPECT_EQ(head(), 0);
        EXPECT_FALSE(watching(game.currentLevel));
        EXPECT_LE(playHistory().step(), 1) << "the level from its start";
        EXPECT_EQ(game.crystalsCollected, 0);
        EXPECT_EQ(levelList.entries[i].completed, 0);
        EXPECT_EQ(game.levelIndex, static_cast<int>(i));
    }
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(copy.dir / "data" / "records.txt")) << "a solution shown sets no record";
}

INSTANTIATE_TEST_SUITE_P(Lists, WatchSolutions, ::testing::Range(1, 7), listName);

TEST(WatchSolution, AnyKeyStopsItAndRestartsTheLevel) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_watch"};
    startGame(copy);
    if (HasFatalFailure()) return;
    startFromMenus(1, 2);
    if (HasFatalFailure()) return;
    showSolution();
    if (HasFatalFailure()) return;
    const Level* shown = game.currentLevel;
    harness::runFrames(60, STEP_MS);
    ASSERT_TRUE(watching(shown));
    ASSERT_GT(shown->lastStepTime, 0);
    // Escape stops it: no in-game menu, the level from its start.
    harness::tapKey(KEY_ESCAPE);
    harness::runFrames(3, STEP_MS);
    EXPECT_EQ(head(), 0);
    EXPECT_FALSE(watching(game.currentLevel));
    EXPECT_LT(playHistory().step(), 5) << "the level from its start";
    EXPECT_EQ(lastWatchCompletedAt, -1);
    // The player plays it now: the arrows move the figure again.
    harness::runFrames(20, STEP_MS);
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

// Frames of any length: each step still gets its own keys.
TEST(WatchSolution, LongFramesReplayTheSameSteps) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_watch"};
    const std::vector<Entry> entries = headlessEntries(copy, 2);
    ASSERT_GT(entries.size(), 3u);
    startGame(copy);
    if (HasFatalFailure()) return;
    startFromMenus(2, 3);
    if (HasFatalFailure()) return;
    showSolution();
    if (HasFatalFailure()) return;
    for (int f = 0; f < 2000 && watching(game.currentLevel); f++) harness::runFrames(1, 57);
    EXPECT_EQ(lastWatchCompletedAt, entries[3].headless.step);
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

// A level of My Levels whose solution the editor wrote beside it offers
// SHOW SOLUTION, and the solution completes it.
TEST(WatchSolution, MyLevelsWithTheirKeysOfferIt) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_watch"};
    fs::create_directories(copy.dir / "data" / "custom");
    writeFile(copy.dir / "data" / "custom" / "mine.dat",
              readFile(fs::path(GD_SOURCE_DIR) / "assets/data/level/easy01.dat"));
    writeFile(copy.dir / "data" / "custom" / "mine.keys",
              readFile(fs::path(GD_SOURCE_DIR) / "assets/solutions/easy01.keys"));
    writeFile(copy.dir / "data" / "levels_custom.txt", "0 data/custom/mine.dat\nEND\n");
    startGame(copy);
    if (HasFatalFailure()) return;
    startFromMenus(7, 0);
    if (HasFatalFailure()) return;
    showSolution();
    if (HasFatalFailure()) return;
    for (int f = 0; f < 20000 && watching(game.currentLevel); f++) harness::runFrames(1, STEP_MS);
    EXPECT_GE(lastWatchCompletedAt, 0) << "the solution completed the level";
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

// The level list offers SHOW SOLUTION while the highlighted level has a
// stored solution; the arrows reach it from START and it plays in the level.
TEST(WatchSolution, TheLevelListOffersItWhereOneIsStored) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_watch"};
    startWithOneLevelOfMyOwn(copy);
    if (HasFatalFailure()) return;
    choose(1);  // NEW GAME
    ASSERT_EQ(head(), 5);
    choose(1);  // EASY
    ASSERT_EQ(head(), 15);
    const MenuButton& show = game.menuHead->buttons[LevelSelectButton::ShowSolution];
    EXPECT_EQ(levelSelectIndex, 0);
    EXPECT_EQ(show.defined, -1) << "mine.dat has no solution";
    EXPECT_EQ(show.cell, -1);
    tap(KEY_UP);  // the next level up the list: easy02
    ASSERT_EQ(levelSelectIndex, 1);
    EXPECT_EQ(show.defined, 1);
    EXPECT_GE(show.cell, 0);
    EXPECT_EQ(game.menuHead->selected, LevelSelectButton::Start);
    tap(KEY_RIGHT);
    tap(KEY_RIGHT);
    ASSERT_EQ(game.menuHead->selected, LevelSelectButton::ShowSolution);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 0);
    EXPECT_EQ(game.levelIndex, 1);
    ASSERT_TRUE(watching(game.currentLevel));
    for (int f = 0; f < 20000 && watching(game.currentLevel); f++) harness::runFrames(1, STEP_MS);
    EXPECT_GE(lastWatchCompletedAt, 0) << "the solution completed the level";
    EXPECT_STREQ(menuNotice, "THAT WAS THE SOLUTION: YOUR TURN");
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

TEST(WatchSolution, WhereEachLevelKeepsItsProof) {
    const struct {
        const char* level;
        const char* keys;
    } cases[] = {{"data/level/easy01.dat", "data/solutions/easy01.keys"},
                 {"data/custom/mine.dat", "data/custom/mine.keys"},
                 {"data/custom/sub/mine.dat", ""},
                 {"data/custom/mine.txt", ""},
                 {"data/custom/.dat", ""},
                 {"/tmp/mine.dat", ""},
                 {"data/levels_easy.txt", ""}};
    for (const auto& c : cases) EXPECT_EQ(solutionPathForLevel(c.level), c.keys) << c.level;
}

TEST(WatchSolution, OnlyShippedLevelsOfferIt) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_watch"};
    startWithOneLevelOfMyOwn(copy);
    if (HasFatalFailure()) return;
    startFromMenus(1, 0);
    if (HasFatalFailure()) return;
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 7);
    EXPECT_EQ(game.menuHead->buttons[6].defined, -1);
    EXPECT_EQ(game.menuHead->buttons[6].cell, -1);
    game.menuHead->selected = 5;
    tap(KEY_DOWN);  // wraps past the hidden entry
    EXPECT_EQ(game.menuHead->selected, 1);
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

}  // namespace
