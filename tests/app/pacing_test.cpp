// The paced main loop on the fake clock: at most 60 frames a second, sleeps
// that never count as game time, and no key press lost to a long frame.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "frontend/pace.h"
#include "app/harness.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "menu/menu.h"
#include "tests/gfx/testdir.h"
#include "world/level.h"
#include "world/player.h"

namespace {

const char* const openLevel =
    "OPEN\n"
    "XXXXXXXXXXXXXXXXXXXX\n"
    "XS                 X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "X                  X\n"
    "XXXXXXXXXXXXXXXXXXXX\n"
    "CRYSTALS 5\n";

struct Pacing : ::testing::Test {
    ScratchDir dir;
    void SetUp() override {
        writeFile("data/level/open.dat", openLevel);
        testing::internal::CaptureStdout();
        int r = harness::start(dir.path.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(r, 0) << out;
        fakeTickStep = 0;  // time moves only by the frames' sleeps and advance()
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
    }
    // Into play on the open level, with the player at its start.
    void play() {
        freeMenus();
        delete game.player;
        game.player = new Player;
        testing::internal::CaptureStdout();
        loadLevel(game.currentLevel, "data/level/open.dat");
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(game.player->col, 1);
        game.crystalsCollected = 0;
        harness::runPacedFrames(3);
    }
    // Paced frames over `ms` of fake time; the number run.
    int runPacedFor(uint32_t ms) {
        uint32_t end = fakeTicks + ms;
        int frames = 0;
        while (int32_t(fakeTicks - end) < 0 && harness::runPacedFrames(1) == 1) frames++;
        return frames;
    }
};

}  // namespace

TEST_F(Pacing, AtMostSixtyFramesASecondAndStepsFollowTheClock) {
    // The title menu: nothing holds a frame back but the 60 a second.
    int frames = runPacedFor(10000);
    EXPECT_GE(frames, 595);
    EXPECT_LE(frames, 601);

    // In play, paced or not, one 20 ms step per 20 ms of GameClock.
    for (bool paced : {true, false}) {
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        play();
        int32_t clock0 = gameClock, step0 = game.currentLevel->lastStepTime;
        uint32_t ticks0 = fakeTicks;
        harness::pressKey(KEY_DOWN);  // keep the world busy
        frames = paced ? runPacedFor(10000) : harness::runFrames(1000, 10);
        harness::releaseKey(KEY_DOWN);
        int32_t clock = gameClock - clock0, steps = (game.currentLevel->lastStepTime - step0) / 20;
        EXPECT_NEAR(clock, 10000, 30);
        EXPECT_NEAR(steps, clock / 20, 1);
        // Every tick of the frames and their sleeps is game time, no more.
        EXPECT_NEAR(clock, int32_t(fakeTicks - ticks0), 20);
        if (paced) {
            EXPECT_LE(frames, 501);  // a frame without a new step waits for it
        }
    }
}

TEST_F(Pacing, WaitsAreNoGameTime) {
    play();
    advanceGameClock();
    const int32_t timerEnd = gameClock + 300;  // a level timer with 300 ms left
    waitMs(500);
    advanceGameClock();
    EXPECT_EQ(timerEnd - gameClock, 300);
    // Ctrl+S saves without a pause: the paced frames around it take only
    // their own time.
    uint32_t ticks0 = fakeTicks;
    int32_t clock0 = gameClock;
    harness::setKey(KEY_LCTRL, true);
    harness::setKey(KEY_S, true);
    harness::runPacedFrames(1);
    harness::setKey(KEY_S, false);
    harness::setKey(KEY_LCTRL, false);
    harness::runPacedFrames(1);
    EXPECT_EQ(std::string(menuNotice), "GAME SAVED");
    EXPECT_LE(fakeTicks - ticks0, 40u);
    EXPECT_LE(gameClock - clock0, 40);
}

TEST_F(Pacing, ATapShorterThanAFrameMovesOneCell) {
    play();
    // Taps at every phase of the frame against the 20 ms steps.
    for (int phase = 0; phase < 20; phase++) {
        SCOPED_TRACE(phase);
        int col = game.player->col;
        harness::advance(phase % 7);
        harness::tapKey(phase % 2 ? KEY_LEFT : KEY_RIGHT);
        harness::runPacedFrames(40);
        EXPECT_EQ(game.player->col, col + (phase % 2 ? -1 : 1));
    }
}
