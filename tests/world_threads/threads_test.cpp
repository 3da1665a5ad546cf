// Two worlds stepped at once in two threads end exactly as when stepped one
// after the other: nothing a step reads or writes is shared.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/cellanim.h"
#include "world/replay.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(GD_SOURCE_DIR) + "/tests/fixtures/world/" + name;
}

constexpr long STEPS = 10000;

// Every step's hash, with a key pattern that walks, digs and waits.
void play(const std::string& level, std::vector<uint64_t>* out) {
    PlaySession s;
    beginPlay(&s, level.c_str());
    const uint8_t keys[] = {PLAY_RIGHT, PLAY_DOWN, 0, PLAY_LEFT, PLAY_UP, PLAY_RIGHT | PLAY_DOWN};
    out->clear();
    for (long i = 0; i < STEPS; i++) {
        playStep(&s, keys[(i / 23) % 6]);
        out->push_back(hashWorld(&s));
    }
    endPlay(&s);
}

TEST(WorldThreads, TwoWorldsAtOnceMatchOneAfterTheOther) {
    ASSERT_EQ(readCellAnimations(fixture("cells.txt").c_str()), 0);
    const std::string a = fixture("timers.dat"), b = fixture("monster_kill.dat");
    std::vector<uint64_t> seqA, seqB, parA, parB;
    play(a, &seqA);
    play(b, &seqB);
    std::thread ta(play, a, &parA);
    std::thread tb(play, b, &parB);
    ta.join();
    tb.join();
    EXPECT_EQ(parA, seqA);
    EXPECT_EQ(parB, seqB);
    EXPECT_NE(seqA.back(), seqB.back());
}

}  // namespace
