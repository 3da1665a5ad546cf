#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "core/gamestate.h"
#include "core/keys.h"
#include "app/input.h"

namespace {

struct InputTest : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);  // also when run by hand
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE), 0);
        clearKeyState();
        game = GameState();
    }
    void TearDown() override { SDL_Quit(); }
    static void key(int sym, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = static_cast<SDLKey>(sym);
        SDL_PushEvent(&e);
    }
    static void button(int b, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(b);
        e.button.x = 300;  // only motion moves the pointer
        e.button.y = 200;
        SDL_PushEvent(&e);
    }
    static void motion(int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        SDL_PushEvent(&e);
    }
};

}  // namespace

TEST_F(InputTest, KeysFollowTheirEventsInQueueOrder) {
    key(KEY_LEFT, true);
    key(KEY_SPACE, true);  // pressed and released before one poll: lost
    key(KEY_SPACE, false);
    key(KEY_LCTRL, true);
    pollInput();
    EXPECT_EQ(keyState[KEY_LEFT], 1);
    EXPECT_EQ(keyState[KEY_SPACE], 0);
    EXPECT_EQ(keyState[KEY_LCTRL], 1);  // modifiers are ordinary keys

    keyState[KEY_LEFT] = 0;  // a reader consumed it
    pollInput();
    EXPECT_EQ(keyState[KEY_LEFT], 0);  // no repeat while held
    key(KEY_LEFT, false);
    key(KEY_LCTRL, false);
    pollInput();
    EXPECT_EQ(keyState[KEY_LCTRL], 0);
}

TEST_F(InputTest, MouseAndIgnoredEvents) {
    motion(120, 80);
    button(SDL_BUTTON_LEFT, true);
    pollInput();
    EXPECT_EQ(game.mouseX, 120);
    EXPECT_EQ(game.mouseY, 80);
    EXPECT_EQ(game.mouseButton, 1);

    button(SDL_BUTTON_LEFT, false);
    button(SDL_BUTTON_RIGHT, true);
    pollInput();
    EXPECT_EQ(game.mouseButton, 0);  // the right button changes nothing
    EXPECT_EQ(game.mouseX, 120);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;  // the window's close control
    SDL_PushEvent(&quit);
    SDL_Event active = {};
    active.type = SDL_ACTIVEEVENT;
    SDL_PushEvent(&active);
    pollInput();
    EXPECT_EQ(game.quitRequested, 0);

    SDL_Event odd = {};  // a key symbol beyond the table is dropped
    odd.type = SDL_KEYDOWN;
    odd.key.keysym.sym = static_cast<SDLKey>(400);
    applyInputEvent(odd);
    SDL_Event none;
    EXPECT_EQ(SDL_PollEvent(&none), 0);  // the queue was drained
}
