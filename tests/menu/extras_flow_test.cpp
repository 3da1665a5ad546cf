// Records and rewind in the real main loop, on the flow fixture's levels.
#include <gtest/gtest.h>

#include <string>

#include "play/playhistory.h"
#include "play/rewind.h"
#include "core/clock.h"
#include "flow.h"
#include "play/records.h"
#include "world/tick.h"

namespace {

struct Extras : Flow {
    // From play (or the end-of-level menu) to the first level again.
    void replayFirstLevel() {
        if (head() == 8) tap(KEY_RETURN);
        tap(KEY_ESCAPE);
        ASSERT_EQ(head(), 7);
        game.menuHead->selected = 5;  // MAIN MENU
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 1);
        toLevelSelection();
        levelSelectIndex = 0;
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 0);
    }
};

TEST_F(Extras, AFinishedLevelSetsItsRecordOnce) {
    begin();
    startFirstScenario();
    walkRightToMenu();  // one cell to the crystal
    ASSERT_EQ(head(), 8);
    EXPECT_NE(lastRunText.find("1 STEPS IN 0:01"), std::string::npos) << lastRunText;
    EXPECT_NE(lastRunText.find("NEW BEST"), std::string::npos) << lastRunText;
    const LevelRecord* r = records.find("data/level/a.dat");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->steps, 1);
    const std::string file = readFile("data/records.txt");
    EXPECT_EQ(file, "1 " + std::to_string(r->ms) + " data/level/a.dat\n");
    EXPECT_GT(r->ms, 0);

    // The same again is no new best; the crystal key sets no record at all.
    replayFirstLevel();
    walkRightToMenu();
    ASSERT_EQ(head(), 8);
    EXPECT_EQ(lastRunText.find("NEW BEST"), std::string::npos) << lastRunText;
    replayFirstLevel();
    chord(KEY_LCTRL, KEY_N);
    ASSERT_EQ(head(), 8);
    EXPECT_EQ(lastRunText, "");
    EXPECT_EQ(readFile("data/records.txt"), file);

    // A new start of the game reads them back.
    harness::stop();
    records = RecordTable();
    begin();
    ASSERT_NE(records.find("data/level/a.dat"), nullptr);
}

TEST_F(Extras, BackspaceRewindsAtTwiceTheSpeedAndTheDeadLiveAgain) {
    writeFile("data/levels_easy.txt", "0 data/level/fall.dat\nEND\n");
    begin();
    startFirstScenario();
    ASSERT_TRUE(harness::runUntil([] { return head() == 3; }, 200, STEP_MS));
    ASSERT_EQ(game.player->dead, 1);
    const long died = playHistory().step();
    ASSERT_GT(died, 20);

    const uint32_t tickStep = fakeTickStep;
    fakeTickStep = 0;  // frames of exactly 20 ms
    harness::pressKey(KEY_BACKSPACE);
    harness::runFrames(1, STEP_MS);  // the poll sees it
    harness::runFrames(1, STEP_MS);  // the game-over screen closes, rewinding starts
    EXPECT_EQ(head(), 0);
    const long from = playHistory().step();
    harness::runFrames(5, STEP_MS);
    EXPECT_EQ(playHistory().step(), from - 10);  // two steps per 20 ms
    EXPECT_EQ(game.player->dead, 0);

    harness::releaseKey(KEY_BACKSPACE);
    harness::runFrames(1, STEP_MS);  // still held; the poll at its end lets go
    const long back = playHistory().step();
    const int32_t worldTime = game.currentLevel->lastStepTime;
    EXPECT_EQ(back, from - 12);
    // Play goes on from the world's time: no step is made up for the rewind.
    harness::runFrames(2, STEP_MS);
    EXPECT_EQ(game.currentLevel->lastStepTime, worldTime + STEP_MS);
    EXPECT_EQ(playHistory().step(), back + 1);
    fakeTickStep = tickStep;
    // Standing still, the rock falls again in as many steps as before.
    EXPECT_TRUE(harness::runUntil([] { return head() == 3; }, 200, STEP_MS));
    EXPECT_EQ(playHistory().step(), died);
}

}  // namespace
