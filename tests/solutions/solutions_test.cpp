// Every shipped level played by its stored solution in the real game, under
// the sanitizers: each list's levels are started through the menus (the
// level selection, then the end-of-level menu for the next one), the script
// is fed as arrow-key events frame by frame at exactly 20 ms, one simulation
// step a frame, and the level must end where the headless player ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "menu/actions.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "pack/archive.h"
#include "tests/playthrough/staged_game.h"
#include "tests/solutions/shipped_levels.h"
#include "core/cellanim.h"
#include "world/level.h"
#include "world/replay.h"
#include "world/tick.h"

namespace fs = std::filesystem;

namespace {

using namespace staged;

// Presses and releases arrows so that exactly `keys` are held after the
// next poll.
void holdArrows(uint8_t keys, uint8_t* held) {
    static const struct {
        uint8_t bit;
        int sym;
    } arrows[] = {{PLAY_UP, KEY_UP}, {PLAY_DOWN, KEY_DOWN}, {PLAY_LEFT, KEY_LEFT}, {PLAY_RIGHT, KEY_RIGHT}};
    for (const auto& a : arrows) {
        const bool want = (keys & a.bit) != 0, was = (*held & a.bit) != 0;
        if (want && !was) harness::pressKey(a.sym);
        if (!want && was) harness::releaseKey(a.sym);
    }
    *held = keys;
}

struct Played {
    PlayResult result;
    int menu = 0;  // head Menu at the end, 0 while still playing
};

// Plays the script on the level the menus just started. The first frame
// runs no step; frame j runs step j with the keys polled at the end of frame
// j - 1, so the keys of step j + 1 are pressed before frame j runs.
Played playScript(const KeyScript& script) {
    const uint32_t tickStep = fakeTickStep;
    fakeTickStep = 0;  // no time for clock reads: every frame is 20 ms
    Level* level = game.currentLevel;
    Played p;
    p.result.target = level->crystalTarget;
    EXPECT_EQ(level->lastStepTime, -1) << "steps ran before the script";
    uint8_t held = 0;
    long uneven = 0;  // frames that ran other than one step
    const long total = script.totalSteps();
    for (long frame = 0; frame <= total && !game.menuHead && game.currentLevel == level; frame++) {
        holdArrows(script.keysAt(frame), &held);
        const int32_t before = level->lastStepTime;
        harness::runFrames(1, STEP_MS);
        if (game.currentLevel != level) break;
        if (before == -1) continue;
        if (level->lastStepTime - before != STEP_MS) uneven++;
        p.result.step++;
    }
    EXPECT_EQ(uneven, 0) << "frames of 20 ms must run one step each";
    holdArrows(0, &held);  // nothing is carried into the menus or the next level
    fakeTickStep = tickStep;
    p.menu = head();
    p.result.crystals = game.crystalsCollected;
    // Dying in the winning step fails, as in gdplay verify: the game-over
    // menu opens too.
    if (menuOpen(3)) p.result.outcome = PLAY_DIED;
    else if (menuOpen(8) || menuOpen(9)) p.result.outcome = PLAY_COMPLETED;
    return p;
}

using StoredSolutions = EachList;

TEST_P(StoredSolutions, CompleteTheirLevelsInTheGame) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    const int scenario = GetParam();
    Copy copy{"gd_solutions"};
    if (!fs::exists(copy.dir / scenarioListFile(scenario)))
        GTEST_SKIP() << "no list staged: " << scenarioListFile(scenario);
    const std::vector<Entry> entries = headlessEntries(copy, scenario);
    ASSERT_FALSE(entries.empty()) << "no level of " << scenarioListFile(scenario) << " was read";

    startGame(copy);
    if (HasFatalFailure()) return;
    startFromMenus(scenario, 0);
    if (HasFatalFailure()) return;
    ASSERT_EQ(levelList.levelCount, static_cast<int>(entries.size()));

    const int last = static_cast<int>(entries.size()) - 1;
    for (int i = 0; i <= last; i++) {
        const Entry& e = entries[i];
        SCOPED_TRACE(e.stem);
        ASSERT_EQ(head(), 0);
        ASSERT_EQ(game.levelIndex, i);
        ASSERT_STREQ(levelList.entries[i].path, e.path.c_str());
        ASSERT_EQ(levelWasRead(game.currentLevel), 1) << e.path;
        Played p;
        if (e.scriptError.empty()) {
            p = playScript(e.script);
        } else {
            ADD_FAILURE() << e.stem << ": no stored solution (" << e.scriptError << ")";
        }
        const bool completed = p.result.outcome == PLAY_COMPLETED;
        EXPECT_TRUE(completed && e.headless.outcome == PLAY_COMPLETED && p.result.step == e.headless.step)
            << e.stem << ": the game: " << describeResult(p.result) << " (menu " << p.menu
            << "); the headless player: " << describeResult(e.headless);
        if (completed) {
            EXPECT_EQ(p.menu, i == last ? 9 : 8) << e.stem;
        }
        if (i == last) break;
        if (completed && p.menu == 8) {
            pressEnter();  // the next level, as the end-of-level menu starts it
            EXPECT_EQ(head(), 0);
        } else {
            startFromMenus(scenario, i + 1);
        }
        if (HasFatalFailure()) return;
    }
    testing::internal::CaptureStdout();
    const int stopped = harness::stop();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(stopped, 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, StoredSolutions, ::testing::Range(1, 7), listName);

}  // namespace
