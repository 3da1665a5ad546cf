// The gamepad as keys: the translation of joystick events, then the real
// main loop with joystick events pushed into SDL's queue, in menus and play.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gamepad.h"
#include "app/harness.h"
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

TEST(Gamepad, EventsBecomeKeys) {
    struct Case {
        // On the stick, 10000 presses nothing and -20000 presses left. That holds at -9000 and
        // lets go at -7000, so small wobbles near the threshold do not repeat the key. A key held
        // from two sources, hat and stick or buttons 0 and 7, goes down with the first and up with
        // the last. Moving the hat from up to up-right adds right without letting go of up.
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> keys;
    } cases[] = {
        {"hat up, up-right, centre",
         {hat(SDL_HAT_UP), hat(SDL_HAT_RIGHTUP), hat(SDL_HAT_CENTERED)},
         {k('+', KEY_UP), k('+', KEY_RIGHT), k('-', KEY_UP), k('-', KEY_RIGHT)}},
        {"stick with a dead zone and a lower let-go point",
         {stick(0, 10000), stick(0, -20000), stick(0, -9000), stick(0, -7000), stick(1, 32767), stick(1, 0)},
         {k('+', KEY_LEFT), k('-', KEY_LEFT), k('+', KEY_DOWN), k('-', KEY_DOWN)}},
        {"hat and stick hold one key together",
         {hat(SDL_HAT_LEFT), stick(0, -30000), hat(SDL_HAT_CENTERED), stick(0, 0)},
         {k('+', KEY_LEFT), k('-', KEY_LEFT)}},
        {"south and Start are Enter, east and Back Escape",
         {button(0, true), button(7, true), button(0, false), button(7, false), button(1, true), button(1, false),
          button(6, true), button(6, false), button(3, true), button(3, false)},
         {k('+', KEY_RETURN), k('-', KEY_RETURN), k('+', KEY_ESCAPE), k('-', KEY_ESCAPE), k('+', KEY_ESCAPE),
          k('-', KEY_ESCAPE)}},
        {"a second pad is not read", {hat(SDL_HAT_UP, 1)}, {}},
    };
    for (const Case& c : cases) {
        // Directions and buttons still held would carry over into the next case.
        resetGamepad();
        seen.clear();
        // Joystick events count as handled even when they give no key, as with button 3 or the
        // second pad.
        for (const SDL_Event& e : c.events) EXPECT_TRUE(gamepadEvent(e, pressed, released)) << c.name;
        EXPECT_EQ(seen, c.keys) << c.name;
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Other events are declined, so the caller can deal with them itself.
    EXPECT_FALSE(gamepadEvent(key, pressed, released));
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
    // A fatal failure inside startGame returns only from that function, so the test has to check
    // for it and stop.
    if (HasFatalFailure()) return;
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(game.menuHead->selected, 1);
    padTap(hat(SDL_HAT_DOWN), hat(SDL_HAT_CENTERED));
    EXPECT_EQ(game.menuHead->selected, 2);
    // Negative values on axis 1 mean up, which brings the selection back to the first entry.
    padTap(stick(1, -30000), stick(1, 0));
    EXPECT_EQ(game.menuHead->selected, 1);
    padTap(button(0, true), button(0, false));  // NEW GAME
    ASSERT_EQ(head(), 5);
    padTap(button(1, true), button(1, false));  // back
    ASSERT_EQ(head(), 1);
    // Button 7 opens the same menu that button 0 opened above, so both serve as Enter.
    padTap(button(7, true), button(7, false));
    ASSERT_EQ(head(), 5);
    padTap(button(0, true), button(0, false));  // the first scenario
    ASSERT_EQ(head(), 15);
    padTap(button(0, true), button(0, false));  // START
    // Menu number 0 means no menu is open: the level is being played.
    ASSERT_EQ(head(), 0);

    // In play the D-pad walks while held and stops when let go.
    const Player start = *game.player;
    // The hat is pushed without a release, so the direction stays held through the frames below.
    push(hat(SDL_HAT_RIGHT));
    harness::runFrames(30, 20);
    const Player walked = *game.player;
    // A turn counts as well as a step, so the check holds even where the player can only face
    // right and not move.
    EXPECT_TRUE(walked.x != start.x || walked.y != start.y || walked.facing != start.facing);
    push(hat(SDL_HAT_CENTERED));
    harness::runFrames(40, 20);
    // Centring the hat must both clear the key state and bring the player to rest. A key left down
    // would keep the player walking.
    EXPECT_EQ(game.player->dx, 0);
    EXPECT_EQ(keyState[KEY_RIGHT], 0);
    // Back opens the in-game menu, as Escape does.
    padTap(button(6, true), button(6, false));
    EXPECT_EQ(head(), 7);
    // What the game prints while stopping is captured and dropped to keep it out of the test
    // output.
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

}  // namespace
