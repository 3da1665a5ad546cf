/*
 * Drives introStep with chosen times instead of a clock and checks the opacity, sounds, picture
 * flags and stage it gives back. A timeline test carries one IntroState from call to call, so its
 * expectations depend on the steps before them.
 */
#include <gtest/gtest.h>

#include "app/intro.h"

// The samples fit a rise of 1 per 5 of t up to 220, a hold until 2200, then a fall of 1 per 10:
// 3300 gives (4400 - 3300) / 10 = 110.
TEST(IntroTimeline, Opacity) {
    struct Case {
        int32_t t;
        int a;
    } cases[] = {{0, 0}, {500, 100}, {1100, 220}, {2199, 220}, {2200, 220}, {3300, 110}, {4395, 0}};
    for (const Case& c : cases) EXPECT_EQ(introOpacity(c.t), c.a) << c.t;
}

TEST(IntroTimeline, StagesSoundsAndPresents) {
    IntroState s;
    IntroFrame f = introStep(s, 0);
    EXPECT_EQ(f.sounds[0], 16);
    EXPECT_EQ(f.sounds[1], -1);
    EXPECT_TRUE(f.logo);
    EXPECT_EQ(f.opacity, 0);
    EXPECT_EQ(s.stage, 1);

    EXPECT_FALSE(introStep(s, 2200).presents);
    EXPECT_TRUE(introStep(s, 2201).presents);
    EXPECT_TRUE(introStep(s, 4499).presents);
    EXPECT_FALSE(introStep(s, 4500).presents);
    // Time steps back from 4500 here; both lie in stage 1.
    EXPECT_EQ(introStep(s, 4399).opacity, 0);
    f = introStep(s, 4400);
    EXPECT_EQ(f.opacity, -1);  // left at the last value
    EXPECT_TRUE(f.logo);
    f = introStep(s, 5000);
    EXPECT_EQ(f.sounds[0], -1);
    EXPECT_EQ(s.stage, 1);

    f = introStep(s, 5001);
    EXPECT_EQ(f.sounds[0], 15);
    EXPECT_EQ(s.stage, 2);
    f = introStep(s, 6000);
    EXPECT_TRUE(f.title);
    EXPECT_FALSE(f.logo);
    EXPECT_EQ(f.sounds[0], -1);
    introStep(s, 10001);
    EXPECT_EQ(s.stage, 10);
    EXPECT_EQ(s.done, 0);
    f = introStep(s, 10011);
    EXPECT_EQ(s.done, 1);
    EXPECT_FALSE(f.title);  // the last frame is black
}

TEST(IntroTimeline, LateFirstFramePlaysBothSounds) {
    IntroState s;
    IntroFrame f = introStep(s, 6000);
    EXPECT_EQ(f.sounds[0], 16);
    EXPECT_EQ(f.sounds[1], 15);
    EXPECT_EQ(s.stage, 2);
}
