// Menu input without a running game: key repeat, mouse hover.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "menu/menu.h"

namespace {

struct EngineTest : ::testing::Test {
    Menu m;
    void SetUp() override {
        clearKeyState();
        game.mouseX = game.mouseY = game.mouseButton = 0;
        lastMouseX = lastMouseY = 0;
        keyRepeatTime = 0;
        gameClock = 0;
        for (int i = 1; i <= 3; ++i) {
            MenuButton& b = m.buttons[i];
            b.defined = 1;
            b.cell = TEXT_BUTTON_CELL;
            b.x = 10;
            b.y = 40 * i;
            b.width = 100;
            b.height = 32;
        }
        m.x = 100;
        m.y = 100;
        m.selected = 1;
    }
    void TearDown() override { clearKeyState(); }
};

TEST_F(EngineTest, HeldKeyRepeatsEvery160Ms) {
    keyState[KEY_DOWN] = 1;
    std::vector<int> seen;
    std::vector<int> when;
    for (int32_t t = 0; t <= 700; t += 10) {
        gameClock = t;
        int before = m.selected;
        EXPECT_EQ(menuInput(&m), 0);
        if (m.selected != before) {
            seen.push_back(m.selected);
            when.push_back(t);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2, 3}));
    for (size_t i = 1; i < when.size(); ++i) EXPECT_GE(when[i] - when[i - 1], 160);
    // Up goes back the same way, wrapping below the first button.
    keyState[KEY_DOWN] = 0;
    keyState[KEY_UP] = 1;
    m.selected = 1;
    gameClock += 1000;
    menuInput(&m);
    EXPECT_EQ(m.selected, 3);
}

TEST_F(EngineTest, ClockSetBackDoesNotFreezeTheKeys) {
    keyRepeatTime = 5000;  // set before the clock went back to 0
    keyState[KEY_RIGHT] = 1;
    gameClock = 20;
    menuInput(&m);
    EXPECT_EQ(m.selected, 2);
}

TEST_F(EngineTest, HoverSelectsOnlyWhenTheMouseMoves) {
    // Button 2's box spans x 110..210, y 180..212 (exclusive edges).
    game.mouseX = 150;
    game.mouseY = 190;
    menuInput(&m);
    EXPECT_EQ(m.selected, 2);
    keyState[KEY_DOWN] = 1;
    gameClock = 100;
    menuInput(&m);
    EXPECT_EQ(m.selected, 3);  // the resting mouse does not take it back
    keyState[KEY_DOWN] = 0;
    gameClock = 400;
    menuInput(&m);
    EXPECT_EQ(m.selected, 3);
    game.mouseX = 110;  // on the edge: outside
    game.mouseY = 150;
    menuInput(&m);
    EXPECT_EQ(m.selected, 3);
    game.mouseX = 111;
    menuInput(&m);
    EXPECT_EQ(m.selected, 1);
}

TEST_F(EngineTest, MenuStyleOneIgnoresThePointer) {
    m.menuStyle = 1;
    game.mouseX = 150;
    game.mouseY = 190;
    menuInput(&m);
    EXPECT_EQ(m.selected, 1);
}

TEST_F(EngineTest, ButtonZeroAndPicturesWithoutBoxAreNotHovered) {
    m.buttons[0].defined = 1;
    m.buttons[0].cell = TEXT_BUTTON_CELL;
    m.buttons[0].width = 800;
    m.buttons[0].height = 600;
    m.buttons[2].cell = -1;  // defined but not shown
    game.mouseX = 150;
    game.mouseY = 190;
    menuInput(&m);
    EXPECT_EQ(m.selected, 1);
}

}  // namespace
