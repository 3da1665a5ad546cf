/*
 * Checks the frame-rate window and the game clock by setting their globals directly, so results do
 * not depend on real time. Each updateFrameRate call counts one frame; once gameClock is more than
 * 500 ms past the window start, the rate is published and a new window begins. The clock test
 * moves a fake tick source by hand to see which ticks reach gameClock.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/clock.h"
#include "core/gamestate.h"

namespace {

struct FrameRateTest : ::testing::Test {
    void SetUp() override {
        gameClock = 0;
        fpsWindowStart = 0;
        fpsFrames = 0;
        game.framesPerSecond = 0;
    }
};

}  // namespace

TEST_F(FrameRateTest, SteadyTenMillisecondFrames) {
    for (int frame = 1; frame <= 50; frame++) {
        gameClock = 10 * frame;
        updateFrameRate();
        EXPECT_EQ(game.framesPerSecond, 0) << frame;
    }
    gameClock = 510;  // the 51st frame closes the window: 51 * 1000 / 510
    updateFrameRate();
    EXPECT_EQ(game.framesPerSecond, 100);
    EXPECT_EQ(fpsFrames, 0);
    EXPECT_EQ(fpsWindowStart, 510);
}

TEST_F(FrameRateTest, SlowFramesShowAtLeastOne) {
    for (int32_t elapsed : {1200, 600}) {
        // One frame in 1200 ms is 1000 / 1200 = 0 in whole numbers, yet 1 must show; 600 ms gives
        // 1 directly.
        SetUp();
        gameClock = elapsed;
        updateFrameRate();
        EXPECT_EQ(game.framesPerSecond, 1) << elapsed;
    }
}

TEST_F(FrameRateTest, ClockSetBackWaitsForTheWindow) {
    fpsWindowStart = 1000;
    game.framesPerSecond = 60;
    // Elapsed times are -800, -100 and 500, none past the limit, but these three frames still
    // count towards the 4 below.
    for (int32_t now : {200, 900, 1500}) {
        gameClock = now;
        updateFrameRate();
        EXPECT_EQ(game.framesPerSecond, 60) << now;
    }
    gameClock = 1501;
    updateFrameRate();
    EXPECT_EQ(game.framesPerSecond, 4 * 1000 / 501);
}

TEST(Clock, AdvanceAddsTicksAndWaitsDoNotCount) {
    setTickSource(fakeTickSource);
    fakeTickStep = 0;
    fakeTicks = 5000;
    lastTicks = 0;
    gameClock = 0;
    advanceGameClock();  // the first advance takes everything since SDL began
    EXPECT_EQ(gameClock, 5000);
    fakeTicks += 20;
    advanceGameClock();
    EXPECT_EQ(gameClock, 5020);

    fakeTickStep = 1;  // a wait needs moving ticks
    waitMs(500);
    EXPECT_GE(fakeTicks, 5520u);
    fakeTickStep = 0;
    advanceGameClock();
    EXPECT_LT(gameClock, 5030);  // only the reads of the wait itself, not its 500 ms

    // gameClock is already at least 5020, so counting these 10 ticks would break the bound; the
    // resync drops them.
    fakeTicks += 10;
    resyncGameClock();
    advanceGameClock();
    EXPECT_LT(gameClock, 5030);

    // Tick counts wrap around.
    fakeTicks = 0xfffffff0u;
    resyncGameClock();
    fakeTicks = 0x10;
    int32_t before = gameClock;
    advanceGameClock();
    EXPECT_EQ(gameClock - before, 0x20);
    fakeTickStep = 1;
    fakeTicks = 0;
    gameClock = 0;
    lastTicks = 0;
}
