// The rewind history on headless sessions: any kept step comes back exactly
// (hash of the whole world), play goes on from there as if it had been played
// so, and old history is dropped within its memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "play/rewind.h"
#include "core/gamestate.h"
#include "core/cellanim.h"
#include "world/level.h"
#include "world/player.h"
#include "world/replay.h"
#include "world/tick.h"

namespace fs = std::filesystem;

namespace {

const fs::path LEVELS = fs::path(GD_SOURCE_DIR) / "assets" / "data" / "level";
const fs::path SOLUTIONS = fs::path(GD_SOURCE_DIR) / "assets" / "solutions";
const std::string CELLS = std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt";

// The stored solution, then a fixed wander: enough happens in 3000 steps.
uint8_t keysOf(const KeyScript& script, long step) {
    if (step < script.totalSteps()) return script.keysAt(step);
    static const uint8_t walk[] = {PLAY_LEFT, PLAY_UP, PLAY_RIGHT, PLAY_DOWN, 0, PLAY_RIGHT, PLAY_UP};
    return walk[(step / 37) % sizeof walk];
}

struct Played {
    PlaySession s;
    RewindHistory history;
    KeyScript script;
    std::vector<uint64_t> hashes;  // after step i
    std::vector<int> crystals, dead;

    explicit Played(const std::string& stem) {
        std::string error;
        loadKeyScript((SOLUTIONS / (stem + ".keys")).c_str(), &script, &error);
        EXPECT_EQ(beginPlay(&s, (LEVELS / (stem + ".dat")).c_str()), 0) << stem;
        history.begin(s.level);
        note();
    }
    ~Played() { endPlay(&s); }
    void note() {
        hashes.push_back(hashWorld(&s));
        crystals.push_back(s.state.crystalsCollected);
        dead.push_back(s.player->dead);
    }
    // One step as the game runs it: the tick's observer records it.
    void step(long i, bool record = true) {
        StepKeys k;
        k.held = keysOf(script, i);
        history.setKeys(k.held);
        advanceWorld(s.level, s.level->lastStepTime + STEP_MS, k, nullptr, RewindHistory::observeStep,
                     &history);
        if (record) note();
    }
};

struct Rewind : ::testing::TestWithParam<const char*> {
    static void SetUpTestSuite() { readCellAnimations(CELLS.c_str()); }
};

TEST_P(Rewind, ThreeThousandStepsBackOneThousandIsStepTwoThousand) {
    Played p(GetParam());
    for (long i = 0; i < 3000; i++) p.step(i);
    ASSERT_EQ(p.history.step(), 3000);
    ASSERT_NE(p.hashes[2000], p.hashes[3000]) << "nothing moved: a weak case";

    EXPECT_EQ(p.history.rewindTo(2000), 2000);
    EXPECT_EQ(hashWorld(&p.s), p.hashes[2000]);
    EXPECT_EQ(p.s.state.crystalsCollected, p.crystals[2000]);
    EXPECT_EQ(p.s.player->dead, p.dead[2000]);

    // Step by step backwards, as a held Backspace does it (two at a time).
    for (long t = 1998; t >= 1500; t -= 2) {
        ASSERT_EQ(p.history.rewindTo(t), t);
        ASSERT_EQ(hashWorld(&p.s), p.hashes[t]) << "step " << t;
    }
    // Play resumes from there and meets the same worlds again.
    for (long i = 1500; i < 3000; i++) {
        p.step(i, false);
        ASSERT_EQ(hashWorld(&p.s), p.hashes[i + 1]) << "step " << i + 1;
    }
    EXPECT_EQ(p.history.step(), 3000);
    // Back to the start, and never before it.
    EXPECT_EQ(p.history.rewindTo(-5), 0);
    EXPECT_EQ(hashWorld(&p.s), p.hashes[0]);
    EXPECT_EQ(p.history.moves(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Rewind,
                         ::testing::Values("easy07", "medium07", "hard05", "pack1_04", "pack2_08",
                                           "pack3_06"));

// A level that kills: the dead player lives again and the crystals taken
// go back into the cave.
TEST(RewindHistoryTest, UndoesDeathAndCrystals) {
    Played p("easy01");
    long died = -1, firstCrystal = -1;
    for (long i = 0; i < 4000 && died < 0; i++) {
        p.step(i);
        if (firstCrystal < 0 && p.s.state.crystalsCollected > 0) firstCrystal = i + 1;
        if (p.s.player->dead) died = i + 1;
    }
    ASSERT_GT(firstCrystal, 0);
    if (died > 0) {
        p.history.rewindTo(died - 1);
        EXPECT_EQ(p.s.player->dead, 0);
    }
    p.history.rewindTo(firstCrystal - 1);
    EXPECT_EQ(p.s.state.crystalsCollected, 0);
    EXPECT_EQ(hashWorld(&p.s), p.hashes[firstCrystal - 1]);
}

// A stalled frame drops the step backlog, so step times jump: the steps
// after the jump still come back exactly.
TEST(RewindHistoryTest, StepsAcrossADroppedBacklog) {
    Played p("medium07");
    for (long i = 0; i < 120; i++) p.step(i);
    // One tick 3 s late: 50 steps run, then the step time jumps to the clock.
    StepKeys k;
    k.held = PLAY_LEFT;
    p.history.setKeys(k.held);
    advanceWorld(p.s.level, p.s.level->lastStepTime + 3000, k, nullptr, RewindHistory::observeStep,
                 &p.history);
    ASSERT_EQ(p.history.step(), 170);
    for (long i = 170; i < 400; i++) p.step(i, false);
    // The hash takes timers relative to the step time: compare that too, so
    // a timer pending across the jump cannot hide.
    std::vector<std::pair<uint64_t, int32_t>> after;
    const long top = p.history.step();
    for (long t = top; t >= 180; t -= 7) {
        p.history.rewindTo(t);
        after.emplace_back(hashWorld(&p.s), p.s.level->lastStepTime);
    }
    // Replaying the same keys from the jump on gives the same worlds.
    Played q("medium07");
    for (long i = 0; i < 120; i++) q.step(i);
    q.history.setKeys(k.held);
    advanceWorld(q.s.level, q.s.level->lastStepTime + 3000, k, nullptr, RewindHistory::observeStep,
                 &q.history);
    std::vector<std::pair<uint64_t, int32_t>> straight(static_cast<size_t>(top + 1));
    for (long i = 170; i < 400; i++) {
        q.step(i, false);
        straight[static_cast<size_t>(i + 1)] = {hashWorld(&q.s), q.s.level->lastStepTime};
    }
    size_t n = 0;
    for (long t = top; t >= 180; t -= 7)
        EXPECT_EQ(after[n++], straight[static_cast<size_t>(t)]) << "step " << t;
}

TEST(RewindHistoryTest, KeepsSixMinutesAndDropsTheRest) {
    Played p("pack3_06");
    const long total = RewindHistory::KEEP_STEPS + 3000;
    for (long i = 0; i < total; i++) p.step(i, false);
    EXPECT_LE(p.history.earliestStep(), total - RewindHistory::KEEP_STEPS);
    EXPECT_GT(p.history.earliestStep(),
              total - RewindHistory::KEEP_STEPS - RewindHistory::SNAPSHOT_EVERY - 1);
    EXPECT_LT(p.history.memoryBytes(), 16u << 20);
    EXPECT_EQ(p.history.rewindTo(0), p.history.earliestStep());
}

}  // namespace

// Standing still changes nothing: holding rewind passes over that stretch
// at once and goes back through the moves, and every step it lands on is a
// step of play, hash for hash.
TEST(RewindHistoryTest, SkipsIdleStretchesAndLandsOnPlayedSteps) {
    const fs::path file = fs::temp_directory_path() / ("gd_rewind_idle_" + std::to_string(getpid()) + ".dat");
    {
        std::string text = "IDLE\n" + std::string(20, 'X') + "\n" + "XS                 X\n";
        for (int r = 2; r < 14; r++) text += r == 12 ? "X                 0X\n" : "X                  X\n";
        text += std::string(20, 'X') + "\nCRYSTALS 1\n";
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    PlaySession s;
    ASSERT_EQ(beginPlay(&s, file.c_str()), 0);
    RewindHistory history;
    history.begin(s.level);
    std::vector<uint64_t> hashes{hashWorld(&s)};
    // 40 steps right, 500 standing, 40 down.
    for (long i = 0; i < 580; i++) {
        StepKeys k;
        k.held = i < 40 ? PLAY_RIGHT : i >= 540 ? PLAY_DOWN : 0;
        history.setKeys(k.held);
        advanceWorld(s.level, s.level->lastStepTime + STEP_MS, k, nullptr, RewindHistory::observeStep,
                     &history);
        hashes.push_back(hashWorld(&s));
    }
    ASSERT_NE(hashes[40], hashes[580]);
    EXPECT_EQ(hashes[100], hashes[500]);  // nothing moved meanwhile
    // Two changes back per call, as one frame of holding Backspace does.
    std::vector<long> landed;
    while (history.step() > history.earliestStep() && landed.size() < 1000) {
        landed.push_back(history.rewindChanges(2));
        EXPECT_EQ(hashWorld(&s), hashes[static_cast<size_t>(landed.back())]) << "step " << landed.back();
    }
    // Never on a step that changed nothing: that one looks like the step before.
    for (long at : landed) {
        if (at > 0) {
            EXPECT_NE(hashes[static_cast<size_t>(at)], hashes[static_cast<size_t>(at - 1)]) << "at " << at;
        }
        EXPECT_FALSE(at > 60 && at < 540) << "stopped inside the idle stretch at " << at;
    }
    // 80 moving steps, two a call: about 40 calls, not 290.
    EXPECT_LE(landed.size(), 45u);
    EXPECT_EQ(history.step(), history.earliestStep());
    endPlay(&s);
    fs::remove(file);
}
