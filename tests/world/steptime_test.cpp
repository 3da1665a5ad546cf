// The world decides by step time alone: frame timing, the GameClock and the
// game's globals never change what happens.
#include <vector>

#include "core/clock.h"
#include "world/tick.h"
#include "world_util.h"

namespace {

struct Watch {
    const PlaySession* session;
    std::vector<uint64_t> hashes;
    long endStep = -1;  // the first step with the level completed or the player dead
};

void afterStep(const Level*, void* context) {
    Watch* w = static_cast<Watch*>(context);
    w->hashes.push_back(hashWorld(w->session));
    if (w->endStep < 0 && playOutcome(w->session) != PLAY_UNFINISHED) w->endStep = long(w->hashes.size());
}

// Plays the fixture with frames of `frameMs`, the keys of each frame taken
// from the script at the next step, as the game reads its key table.
Watch playAtFrameRate(const char* name, int frameMs, long steps) {
    KeyScript script;
    std::string err;
    EXPECT_EQ(loadKeyScript(fixture(std::string(name) + ".keys").c_str(), &script, &err), 0) << err;
    PlaySession s;
    EXPECT_EQ(beginPlay(&s, fixture(std::string(name) + ".dat").c_str()), 0);
    Watch w{&s, {}, -1};
    WorldEvents events;
    int32_t clock = 0;
    gameClock = 12345;  // the frame clock of the game must not matter
    while (long(w.hashes.size()) < steps) {
        clock += frameMs;
        StepKeys keys;
        keys.held = script.keysAt(long(w.hashes.size()));
        advanceWorld(s.level, clock, keys, &events, afterStep, &w);
        events.clear();
    }
    w.hashes.resize(steps);
    endPlay(&s);
    return w;
}

TEST(StepTime, SameWorldAtEveryFrameRate) {
    ASSERT_EQ(readCellAnimations(fixture("cells.txt").c_str()), 0);
    // Bomb fuses, a chain and the gravity switch: every timer a step sets.
    const Watch ref = playAtFrameRate("timers", 20, 400);
    for (int frameMs : {7, 13, 33, 50}) {
        const Watch w = playAtFrameRate("timers", frameMs, 400);
        for (size_t i = 0; i < ref.hashes.size(); i++)
            ASSERT_EQ(w.hashes[i], ref.hashes[i]) << "frames of " << frameMs << " ms, step " << i + 1;
        EXPECT_EQ(w.endStep, ref.endStep) << frameMs;
    }
}

TEST(StepTime, SessionsLeaveTheGameAlone) {
    ASSERT_EQ(readCellAnimations(fixture("cells.txt").c_str()), 0);
    game.crystalsCollected = 7;
    game.player = nullptr;
    game.currentLevel = nullptr;
    PlaySession s;
    ASSERT_EQ(beginPlay(&s, fixture("dig.dat").c_str()), 0);
    KeyScript script;
    std::string err;
    ASSERT_EQ(loadKeyScript(fixture("dig.keys").c_str(), &script, &err), 0) << err;
    EXPECT_EQ(runKeyScript(&s, script).outcome, PLAY_COMPLETED);
    EXPECT_EQ(s.state.crystalsCollected, 1);
    EXPECT_GT(s.sounds, 0);
    EXPECT_EQ(game.crystalsCollected, 7);
    EXPECT_EQ(game.player, nullptr);
    EXPECT_EQ(game.currentLevel, nullptr);
    endPlay(&s);
}

// What a step asks for comes out in the order it happened.
TEST(StepTime, StepsQueueTheirSoundsInOrder) {
    ASSERT_EQ(readCellAnimations(fixture("cells.txt").c_str()), 0);
    PlaySession s;
    std::string p = tempPath("sounds.dat");
    writeFile(p, levelText({{13, "XS-0"}}));
    ASSERT_EQ(beginPlay(&s, p.c_str()), 0);
    WorldEvents events;
    StepKeys right;
    right.held = PLAY_RIGHT;
    std::vector<int> sounds;
    for (int i = 0; i < 21; i++) {
        advanceWorld(s.level, s.level->lastStepTime + STEP_MS, right, &events);
        for (const WorldEvent& e : events.list)
            sounds.push_back(e.type == WorldEvent::SoundOnce ? -e.a : e.a);
        events.clear();
    }
    // Dig (12), the walking sound once per step up to the next cell, then
    // the crystal (9) as that cell is left for the next.
    const std::vector<int> want = {12, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8,
                                   -8, -8, -8, -8, -8, -8, -8, -8, -8, 9};
    EXPECT_EQ(sounds, want);
    endPlay(&s);
}

}  // namespace
