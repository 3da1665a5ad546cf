// The effect list kept by the pictures side: what the world's events ask of
// it, and how long an effect stays.
#include <gtest/gtest.h>

#include "core/celltable.h"
#include "core/clock.h"
#include "core/stepio.h"
#include "gfx/effects.h"

namespace {

int effectCount() {
    int n = 0;
    for (const Effect* e = effectList() ? effectList()->next : nullptr; e; e = e->next) n++;
    return n;
}

}  // namespace

TEST(Effects, ExpireAfterTheirTime) {
    initEffects();
    gameClock = 100;
    addEffect(36, 400, 0, 0);
    addEffect(36, 100, 1, 0);
    addEffect(36, 400, 2, 0);
    gameClock = 250;
    expireEffects();
    const Effect* e = effectList()->next;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, 0);
    EXPECT_EQ(e->next->x, 2);
    EXPECT_EQ(e->next->next, nullptr);
    gameClock = 500;
    expireEffects();
    EXPECT_NE(effectList()->next, nullptr);
    gameClock = 501;
    expireEffects();
    EXPECT_EQ(effectList()->next, nullptr);
    freeEffects();
}

TEST(Effects, WorldEventsReachTheList) {
    gameClock = 1000;
    initEffects();
    applyWorldVisuals(WorldEvent{WorldEvent::Effect, 36, 400, 40, 80});
    ASSERT_EQ(effectCount(), 1);
    const Effect* e = effectList()->next;
    EXPECT_EQ(e->cell, 36);
    EXPECT_EQ(e->expiry, 1400);
    EXPECT_EQ(e->x, 40);
    EXPECT_EQ(e->y, 80);
    // Sounds and music are not the pictures' business.
    applyWorldVisuals(WorldEvent{WorldEvent::Sound, 3, 0, 0, 0});
    applyWorldVisuals(WorldEvent{WorldEvent::MusicStop, 0, 0, 0, 0});
    EXPECT_EQ(effectCount(), 1);
    applyWorldVisuals(WorldEvent{WorldEvent::ClearEffects, 0, 0, 0, 0});
    EXPECT_EQ(effectCount(), 0);
    EXPECT_NE(effectList(), nullptr);
    applyWorldVisuals(WorldEvent{WorldEvent::FreeEffects, 0, 0, 0, 0});
    EXPECT_EQ(effectList(), nullptr);

    cellTable[36].currentFrame = 2;
    applyWorldVisuals(WorldEvent{WorldEvent::RestartCell, 36, 0, 0, 0});
    EXPECT_EQ(cellTable[36].currentFrame, 0);
    // A cell outside the table is ignored, not written.
    applyWorldVisuals(WorldEvent{WorldEvent::RestartCell, CELL_COUNT, 0, 0, 0});
    applyWorldVisuals(WorldEvent{WorldEvent::RestartCell, -1, 0, 0, 0});
}
