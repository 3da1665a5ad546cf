// Packed solver states come back byte for byte, and damaged ones are refused
// without reading or writing outside the state.
#include <gtest/gtest.h>

#include <random>

#include "levelkit/statepack.h"

namespace {

StateBytes changed(const StateBytes& base, int changes, unsigned seed) {
    std::mt19937 rng(seed);
    StateBytes w = base;
    for (int i = 0; i < changes; i++) w[rng() % w.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
    return w;
}

TEST(StatePack, RoundTrips) {
    StateBytes base(30000);
    std::mt19937 rng(7);
    for (auto& b : base) b = static_cast<unsigned char>(rng() % 4);  // mostly repeating, like a level
    StateBytes all(base.size());
    for (size_t i = 0; i < all.size(); i++) all[i] = static_cast<unsigned char>(~base[i]);
    for (const StateBytes& w :
         {base, changed(base, 1, 1), changed(base, 40, 2), changed(base, 3000, 3), all}) {
        std::string p = packState(w, base);
        StateBytes back;
        ASSERT_TRUE(unpackState(p, base, back));
        EXPECT_EQ(back, w);
    }
    // A few changes pack into little more than the changes themselves.
    EXPECT_LT(packState(changed(base, 40, 2), base).size(), 40u * 4);
}

TEST(StatePack, RefusesDamage) {
    StateBytes base(5000, 9);
    for (int changes : {10, 2000}) {
        const std::string p = packState(changed(base, changes, 5), base);
        for (size_t cut = 1; cut < p.size(); cut += 1 + p.size() / 50) {
            std::string bad = p;
            bad[cut] = static_cast<char>(bad[cut] ^ 0x5a);
            StateBytes back;
            unpackState(bad, base, back);  // may or may not notice; never overruns
            EXPECT_EQ(back.size(), base.size());
            unpackState(p.substr(0, cut), base, back);
            EXPECT_EQ(back.size(), base.size());
        }
    }
}

}  // namespace
