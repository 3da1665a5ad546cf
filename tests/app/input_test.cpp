#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "core/gamestate.h"
#include "core/keys.h"
#include "frontend/input.h"
#include "menu/menu.h"
#include "world/level.h"
#include "world/player.h"

namespace {

struct InputTest : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);  // also when run by hand
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE), 0);
        clearKeyState();
        resetInput();
        game = GameState();
    }
    void TearDown() override {
        delete game.player;
        delete game.currentLevel;
        game = GameState();
        resetInput();
        SDL_Quit();
    }
    // A level in play with the player at rest on (5, 5); steps not yet run.
    void play() {
        game.currentLevel = new Level;
        game.currentLevel->lastStepTime = 100;
        game.player = new Player;
        game.player->col = game.player->row = 5;
    }
    static void step() { game.currentLevel->lastStepTime += 20; }
    // The player heads for the next cell on the right.
    static void startMove() {
        game.player->col += 1;
        game.player->dx = 2;
    }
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
    key(KEY_SPACE, true);  // pressed and released before one poll
    key(KEY_SPACE, false);
    key(KEY_LCTRL, true);
    pollInput();
    EXPECT_EQ(keyState[KEY_LEFT], 1);
    EXPECT_EQ(keyState[KEY_SPACE], 1);  // seen by one frame all the same
    EXPECT_EQ(keyState[KEY_LCTRL], 1);  // modifiers are ordinary keys
    pollInput();
    EXPECT_EQ(keyState[KEY_SPACE], 0);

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

    button(SDL_BUTTON_LEFT, true);  // a click between two frames
    button(SDL_BUTTON_LEFT, false);
    pollInput();
    EXPECT_EQ(game.mouseButton, 1);
    pollInput();
    EXPECT_EQ(game.mouseButton, 0);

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

// An arrow tapped in play is held until a simulation step has seen it.
TEST_F(InputTest, ArrowTapAtRestWaitsForAStep) {
    play();
    key(KEY_RIGHT, true);
    key(KEY_RIGHT, false);
    pollInput();
    EXPECT_EQ(keyState[KEY_RIGHT], 1);
    pollInput();  // a frame that ran no step
    EXPECT_EQ(keyState[KEY_RIGHT], 1);
    step();
    pollInput();
    EXPECT_EQ(keyState[KEY_RIGHT], 0);

    // Held across a step and then let go: released at once.
    key(KEY_UP, true);
    pollInput();
    step();
    key(KEY_UP, false);
    pollInput();
    EXPECT_EQ(keyState[KEY_UP], 0);
}

TEST_F(InputTest, ArrowTappedDuringAMoveIsHeldUntilTheMoveEnds) {
    struct Case {
        const char* what;
        int tap;        // pressed and let go during the move
        int held;       // 0, or an arrow held when the move ends
        bool tapTwice;  // a second arrow tapped after the first
        int expected;   // the arrow left held at the end of the move
    } cases[] = {
        {"the tap", KEY_DOWN, 0, false, KEY_DOWN},
        {"the latest of two taps", KEY_DOWN, 0, true, KEY_UP},
        {"a held arrow wins", KEY_DOWN, KEY_LEFT, false, KEY_LEFT},
    };
    for (const Case& c : cases) {
        play();
        startMove();
        key(c.tap, true);
        pollInput();
        step();
        key(c.tap, false);
        if (c.tapTwice) {
            key(KEY_UP, true);
            key(KEY_UP, false);
        }
        if (c.held) key(c.held, true);
        for (int i = 0; i < 5; i++) {  // the rest of the move
            pollInput();
            step();
        }
        for (int sym : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
            EXPECT_EQ(keyState[sym], sym == c.expected ? 1 : 0) << c.what << ", key " << sym;
        // The move ends; the next poll lets the tap go.
        game.player->dx = 0;
        step();
        pollInput();
        for (int sym : {KEY_UP, KEY_DOWN}) EXPECT_EQ(keyState[sym], 0) << c.what << ", key " << sym;
        if (c.held) key(c.held, false);
        pollInput();
        delete game.player;
        delete game.currentLevel;
        game.player = nullptr;
        game.currentLevel = nullptr;
        resetInput();
        clearKeyState();
    }
}

// A tap remembered during a move is dropped when play stops (a menu opens).
TEST_F(InputTest, RememberedTapEndsWithPlay) {
    play();
    startMove();
    key(KEY_DOWN, true);
    pollInput();
    key(KEY_DOWN, false);
    pollInput();
    EXPECT_EQ(keyState[KEY_DOWN], 1);
    Menu menu;
    game.menuHead = &menu;
    pollInput();
    game.menuHead = nullptr;
    EXPECT_EQ(keyState[KEY_DOWN], 0);
}
