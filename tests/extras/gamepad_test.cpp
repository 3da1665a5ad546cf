// The gamepad as keys: the translation of joystick events, then the real
// main loop with joystick events pushed into SDL's queue, in menus and play.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/gamepad.h"
#include "app/harness.h"
#include "play/playhistory.h"
#include "play/rewind.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "menu/menu.h"
#include "tests/solutions/shipped_levels.h"
#include "world/player.h"

namespace {

using namespace staged;

// The callbacks log into this one list, a press as "+" and a release as "-" followed by the key
// number, so a case can compare the order as well as the keys.
std::vector<std::string> seen;
void pressed(int sym) { seen.push_back("+" + std::to_string(sym)); }
void released(int sym) { seen.push_back("-" + std::to_string(sym)); }

// The helpers start from a zeroed event, so the pad number is 0, the first pad, unless given.
SDL_Event hat(Uint8 value, Uint8 which = 0) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.which = which;
    e.jhat.hat = 0;
    e.jhat.value = value;
    return e;
}
SDL_Event stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    return e;
}
SDL_Event button(Uint8 b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = b;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Builds an expected entry in the same form as the callbacks write it.
std::string k(char sign, int sym) { return std::string(1, sign) + std::to_string(sym); }

TEST(Gamepad, EventsBecomePadKeys) {
    usePadLayout(nullptr);
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> keys;
    } cases[] = {
        {"hat up, up-right, centre",
         {hat(SDL_HAT_UP), hat(SDL_HAT_RIGHTUP), hat(SDL_HAT_CENTERED)},
         {k('+', PAD_UP), k('+', PAD_RIGHT), k('-', PAD_UP), k('-', PAD_RIGHT)}},
        {"stick with a dead zone and a lower let-go point",
         {stick(0, 10000), stick(0, -20000), stick(0, -9000), stick(0, -7000), stick(1, 32767), stick(1, 0)},
         {k('+', PAD_LEFT), k('-', PAD_LEFT), k('+', PAD_DOWN), k('-', PAD_DOWN)}},
        {"hat and stick hold one key together",
         {hat(SDL_HAT_LEFT), stick(0, -30000), hat(SDL_HAT_CENTERED), stick(0, 0)},
         {k('+', PAD_LEFT), k('-', PAD_LEFT)}},
        {"generic: south and 7 choose, east and 6 go back, 4 rewinds, 9 the menu",
         {button(0, true), button(7, true), button(0, false), button(7, false), button(1, true),
          button(1, false), button(6, true), button(6, false), button(4, true), button(4, false),
          button(9, true), button(9, false), button(3, true), button(3, false)},
         {k('+', PAD_CHOOSE), k('-', PAD_CHOOSE), k('+', PAD_BACK), k('-', PAD_BACK), k('+', PAD_BACK),
          k('-', PAD_BACK), k('+', PAD_ACTION + CONTROL_REWIND), k('-', PAD_ACTION + CONTROL_REWIND),
          k('+', PAD_ACTION + CONTROL_MENU), k('-', PAD_ACTION + CONTROL_MENU)}},
        {"a second pad is not read", {hat(SDL_HAT_UP, 1)}, {}},
    };
    for (const Case& c : cases) {
        resetGamepad();
        seen.clear();
        for (const SDL_Event& e : c.events) EXPECT_TRUE(gamepadEvent(e, pressed, released)) << c.name;
        EXPECT_EQ(seen, c.keys) << c.name;
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(gamepadEvent(key, pressed, released));
    resetGamepad();
}

// From the name a pad reports to the buttons of its family.
TEST(Gamepad, LayoutsByPadName) {
    struct Case {
        const char* name;
        const char* family;
        int choose, back, menu, rewind;
        const char* menuName;
    } cases[] = {
        {"Microsoft X-Box 360 pad", "XBOX", 0, 1, 7, 4, "START"},
        {"Xbox Wireless Controller", "XBOX", 0, 1, 7, 4, "START"},
        {"Sony Interactive Entertainment Wireless Controller", "PLAYSTATION", 0, 1, 9, 4, "OPTIONS"},
        {"DualSense Wireless Controller", "PLAYSTATION", 0, 1, 9, 4, "OPTIONS"},
        {"Nintendo Switch Pro Controller", "NINTENDO", 1, 0, 9, 4, "PLUS"},
        {"USB Gamepad", "GENERIC", 0, 1, 9, 4, "BUTTON 9"},
        {nullptr, "GENERIC", 0, 1, 9, 4, "BUTTON 9"},
    };
    for (const Case& c : cases) {
        const PadLayout& l = padLayoutFor(c.name);
        SCOPED_TRACE(c.name ? c.name : "(no name)");
        EXPECT_STREQ(l.family, c.family);
        EXPECT_EQ(l.choose[0], c.choose);
        EXPECT_EQ(l.back[0], c.back);
        EXPECT_EQ(l.menu, c.menu);
        EXPECT_EQ(l.rewind, c.rewind);
        usePadLayout(c.name);
        EXPECT_EQ(padButtonFor(CONTROL_MENU), c.menu);
        EXPECT_STREQ(padButtonName(padButtonFor(CONTROL_MENU)), c.menuName);
    }
    // A button of the player's own wins; the action that had it gets the
    // other's old one.
    options = Options();
    usePadLayout("Sony PLAYSTATION(R)3 Controller");
    EXPECT_EQ(assignPadButton(CONTROL_REWIND, 9), CONTROL_MENU);
    EXPECT_EQ(padButtonFor(CONTROL_REWIND), 9);
    EXPECT_EQ(padButtonFor(CONTROL_MENU), 4);
    seen.clear();
    gamepadEvent(button(9, true), pressed, released);
    EXPECT_EQ(seen, std::vector<std::string>{k('+', PAD_ACTION + CONTROL_REWIND)});
    options = Options();
    usePadLayout(nullptr);
    resetGamepad();
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }

// A pad press seen by one frame, then time for the key repeat to pass.
void padTap(SDL_Event down, SDL_Event up) {
    // The two frames let the loop see the press before the release is queued.
    push(down);
    harness::runFrames(2);
    push(up);
    harness::runFrames(20);
}

struct GamepadPlay : ::testing::Test {
    void TearDown() override {
        // A failed assertion leaves the test early, so the game may still be running here.
        if (harness::running()) harness::stop();
    }
};

TEST_F(GamepadPlay, DrivesTheMenusAndThePlayer) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_pad"};
    startGame(copy);
    if (HasFatalFailure()) return;
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(game.menuHead->selected, 1);
    padTap(hat(SDL_HAT_DOWN), hat(SDL_HAT_CENTERED));
    EXPECT_EQ(game.menuHead->selected, 2);
    padTap(stick(1, -30000), stick(1, 0));
    EXPECT_EQ(game.menuHead->selected, 1);
    padTap(button(0, true), button(0, false));  // NEW GAME
    ASSERT_EQ(head(), 5);
    padTap(button(1, true), button(1, false));  // back
    ASSERT_EQ(head(), 1);
    padTap(button(7, true), button(7, false));
    ASSERT_EQ(head(), 5);
    padTap(button(0, true), button(0, false));  // the first scenario
    ASSERT_EQ(head(), 15);
    padTap(button(0, true), button(0, false));  // START
    ASSERT_EQ(head(), 0);

    // In play the D-pad walks while held and stops when let go.
    const Player start = *game.player;
    push(hat(SDL_HAT_RIGHT));
    harness::runFrames(30, 20);
    const Player walked = *game.player;
    EXPECT_TRUE(walked.x != start.x || walked.y != start.y || walked.facing != start.facing);
    push(hat(SDL_HAT_CENTERED));
    harness::runFrames(40, 20);
    EXPECT_EQ(game.player->dx, 0);
    EXPECT_EQ(keyState[KEY_RIGHT], 0);
    // Back opens the in-game menu, as Escape does.
    padTap(button(6, true), button(6, false));
    EXPECT_EQ(head(), 7);
    // The menu button closes it again and opens it in play.
    padTap(button(9, true), button(9, false));
    EXPECT_EQ(head(), 0);
    padTap(button(9, true), button(9, false));
    EXPECT_EQ(head(), 7);
    padTap(button(9, true), button(9, false));
    ASSERT_EQ(head(), 0);
    // The shoulder held rewinds the walk.
    const long before = playHistory().step();
    ASSERT_GT(before, 10);
    push(button(4, true));
    harness::runFrames(10, 20);
    EXPECT_LT(playHistory().step(), before);
    push(button(4, false));
    harness::runFrames(2, 20);
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

}  // namespace
