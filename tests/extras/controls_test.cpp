// The player's own controls in the real game: chosen in CONTROLS, swapped
// when taken, played with; and the pause when the window loses focus.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/harness.h"
#include "play/playhistory.h"
#include "play/rewind.h"
#include "audio/sound.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/padlayout.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/stepio.h"
#include "gfx/gamescreen.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "play/records.h"
#include "tests/solutions/shipped_levels.h"
#include "world/level.h"
#include "world/replay.h"
#include "world/tick.h"

namespace {

using namespace staged;

struct Controls : ::testing::Test {
    void TearDown() override {
        if (harness::running()) {
            testing::internal::CaptureStdout();
            harness::stop();
            testing::internal::GetCapturedStdout();
        }
    }
};

// From the main menu to CONTROLS.
void openControls() {
    ASSERT_EQ(head(), MenuType::Main);
    choose(MainButton::Options);
    ASSERT_EQ(head(), MenuType::Option);
    choose(OPTION_MORE_BUTTON);
    ASSERT_EQ(head(), MenuType::MoreOptions);
    choose(MoreOptionButton::Controls);
    ASSERT_EQ(head(), MenuType::Controls);
}

// The row of an action on the first page, chosen, then the key pressed.
void rebind(int action, int key) {
    choose(ControlsButton::FirstRow + action);
    ASSERT_EQ(controlCapture.action, action);
    tap(key);
    EXPECT_EQ(controlCapture.action, -1);
}

std::string rowName(int action) { return game.menuHead->buttons[ControlsButton::FirstRow + action].name; }

// Presses and releases the keys of the direction controls so that exactly
// `keys` are held after the next poll.
void holdDirections(uint8_t keys, uint8_t* held) {
    static const struct {
        uint8_t bit;
        int action;
    } dirs[] = {{PLAY_UP, CONTROL_UP},
                {PLAY_DOWN, CONTROL_DOWN},
                {PLAY_LEFT, CONTROL_LEFT},
                {PLAY_RIGHT, CONTROL_RIGHT}};
    for (const auto& d : dirs) {
        const int sym = options.controls.keys[d.action].sym;
        const bool want = (keys & d.bit) != 0, was = (*held & d.bit) != 0;
        if (want && !was) harness::pressKey(sym);
        if (!want && was) harness::releaseKey(sym);
    }
    *held = keys;
}

TEST_F(Controls, RightOnALetterPlaysEasy01ToItsEnd) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_controls"};
    startGame(copy);
    if (HasFatalFailure()) return;
    // Our key names are SDL's own.
    for (int s = 1; s < KEY_COUNT; s++) {
        const char* sdl = SDL_GetKeyName(static_cast<SDLKey>(s));
        const char* ours = keyName(s);
        EXPECT_STREQ(ours ? ours : "unknown key", sdl) << s;
    }
    openControls();
    if (HasFatalFailure()) return;
    EXPECT_EQ(rowName(CONTROL_RIGHT), "RIGHT: RIGHT / D-PAD");
    rebind(CONTROL_RIGHT, 'd');
    EXPECT_EQ(options.controls.keys[CONTROL_RIGHT], (KeyBinding{'d', 0}));
    EXPECT_EQ(rowName(CONTROL_RIGHT), "RIGHT: D / D-PAD");
    EXPECT_NE(readFile((copy.dir / "game.cfg").string()).find("CONTROL RIGHT d\n"), std::string::npos);
    // Escape while waiting keeps the key.
    choose(ControlsButton::FirstRow + CONTROL_LEFT);
    tap(KEY_ESCAPE);
    EXPECT_EQ(head(), MenuType::Controls);
    EXPECT_EQ(options.controls.keys[CONTROL_LEFT], defaultBinding(CONTROL_LEFT));
    for (int i = 0; i < 3; i++) tap(KEY_ESCAPE);
    ASSERT_EQ(head(), MenuType::Main);

    KeyScript script;
    std::string error;
    ASSERT_EQ(loadKeyScript((SOLUTIONS / "easy01.keys").c_str(), &script, &error), 0) << error;
    startFromMenus(1, 0);
    if (HasFatalFailure()) return;
    const uint32_t tickStep = fakeTickStep;
    fakeTickStep = 0;
    uint8_t held = 0;
    bool usedRight = false;
    for (long frame = 0; frame <= script.totalSteps() && !game.menuHead; frame++) {
        usedRight |= (script.keysAt(frame) & PLAY_RIGHT) != 0;
        holdDirections(script.keysAt(frame), &held);
        harness::runFrames(1, STEP_MS);
    }
    holdDirections(0, &held);
    fakeTickStep = tickStep;
    EXPECT_TRUE(usedRight);
    EXPECT_TRUE(menuOpen(MenuType::EndOfLevel));
    EXPECT_FALSE(menuOpen(MenuType::GameOver));
}

TEST_F(Controls, ATakenKeyIsSwappedAndBothStayReachable) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_controls"};
    startGame(copy);
    if (HasFatalFailure()) return;
    openControls();
    if (HasFatalFailure()) return;
    rebind(CONTROL_UP, KEY_RIGHT);  // Right's key
    EXPECT_EQ(options.controls.keys[CONTROL_UP], (KeyBinding{KEY_RIGHT, 0}));
    EXPECT_EQ(options.controls.keys[CONTROL_RIGHT], (KeyBinding{KEY_UP, 0}));
    EXPECT_STREQ(menuNotice, "SWAPPED WITH RIGHT");
    EXPECT_GT(menuNoticeUntil, gameClock);
    // Quick save takes Left Ctrl with the key pressed after it.
    harness::pressKey(KEY_LCTRL);
    choose(ControlsButton::FirstRow + CONTROL_QUICK_SAVE);
    tap(286);  // F5
    harness::releaseKey(KEY_LCTRL);
    harness::runFrames(2);
    EXPECT_EQ(options.controls.keys[CONTROL_QUICK_SAVE], (KeyBinding{286, MOD_CTRL}));
    for (int i = 0; i < 3; i++) tap(KEY_ESCAPE);
    startFromMenus(1, 0);
    if (HasFatalFailure()) return;
    harness::setKey(KEY_UP, true);
    EXPECT_EQ(heldStepKeys().held, PLAY_RIGHT);
    harness::setKey(KEY_UP, false);
    harness::setKey(KEY_RIGHT, true);
    EXPECT_EQ(heldStepKeys().held, PLAY_UP);
    harness::setKey(KEY_RIGHT, false);
}

// Losing the window's focus (or being iconified) in play opens the in-game
// menu, the clock stops as in any menu and the sound is silent until the
// window is back; only the pointer leaving changes nothing.
TEST_F(Controls, FocusLossPausesAndSilences) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_controls"};
    startGame(copy);
    if (HasFatalFailure()) return;
    startFromMenus(1, 0);
    if (HasFatalFailure()) return;
    harness::runFrames(20, 20);
    auto active = [](Uint8 state, Uint8 gain) {
        SDL_Event e{};
        e.type = SDL_ACTIVEEVENT;
        e.active.state = state;
        e.active.gain = gain;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    };
    active(SDL_APPMOUSEFOCUS, 0);
    harness::runFrames(2, 20);
    EXPECT_EQ(head(), 0);
    EXPECT_FALSE(audioSilenced());

    harness::pressKey(KEY_RIGHT);  // held as the window goes
    harness::runFrames(1, 20);
    active(SDL_APPINPUTFOCUS, 0);
    harness::runFrames(1, 20);
    EXPECT_EQ(head(), MenuType::InGame);
    const int32_t step = game.currentLevel->lastStepTime;
    EXPECT_TRUE(audioSilenced());
    EXPECT_EQ(keyState[KEY_RIGHT], 0);  // its release will never come
    harness::runFrames(50, 20);
    EXPECT_EQ(game.currentLevel->lastStepTime, step);
    active(SDL_APPINPUTFOCUS | SDL_APPACTIVE, 1);
    harness::runFrames(1, 20);
    EXPECT_FALSE(audioSilenced());
    EXPECT_EQ(head(), MenuType::InGame);  // the player resumes when ready
    harness::tapKey(KEY_ESCAPE);
    harness::runFrames(2, 20);
    ASSERT_EQ(head(), 0);
    harness::runFrames(1, 20);
    EXPECT_LE(game.currentLevel->lastStepTime - step, 2 * STEP_MS);  // the pause did not count
    harness::runFrames(20);

    // Iconified while a menu is open: silent, no second menu.
    active(SDL_APPACTIVE, 0);
    harness::runFrames(1, 20);
    EXPECT_EQ(head(), MenuType::InGame);
    EXPECT_EQ(game.menuHead->next, nullptr);
    active(SDL_APPACTIVE, 1);
    harness::runFrames(1, 20);
    EXPECT_FALSE(audioSilenced());
}

}  // namespace

namespace {

// The steps-and-time readout: the records' own figures, in the status row
// clear of the crystal count (or the top corner), and in the end-of-level
// text even for a run that sets no record.
TEST_F(Controls, ReadoutShowsTheRecordsFiguresOutsideTheCave) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_controls"};
    startGame(copy);
    if (HasFatalFailure()) return;
    startFromMenus(1, 0);
    if (HasFatalFailure()) return;
    char text[48];
    EXPECT_FALSE(readoutText(text, sizeof text));  // off by default
    options.showReadout = 1;
    harness::pressKey(KEY_RIGHT);
    harness::runFrames(60, 20);
    harness::releaseKey(KEY_RIGHT);
    harness::runFrames(30, 20);
    ASSERT_TRUE(readoutText(text, sizeof text));
    LevelRecord run;
    run.steps = playHistory().moves();
    run.ms = static_cast<int32_t>(playHistory().step() * STEP_MS);
    EXPECT_GT(run.steps, 0);
    EXPECT_EQ(text, shortRecordText(run));

    Level probe;
    const struct {
        int target, collected, n;
        int x, y, advance;
    } places[] = {
        {5, 0, 8, 800 - 6 - 16 * 7 - 17, 564, 16},   // beside five crystals
        {12, 3, 8, 800 - 6 - 12 * 7 - 17, 564, 12},  // narrower beside twelve
        {14, 0, 8, 800 - 6 - 12 * 7 - 17, 8, 12},    // fourteen fill the row: the top corner
        {60, 2, 8, 800 - 6 - 16 * 7 - 17, 564, 16},  // a count in figures is short
    };
    for (const auto& p : places) {
        probe.crystalTarget = p.target;
        game.crystalsCollected = p.collected;
        int x, y, a;
        readoutPlace(&probe, p.n, &x, &y, &a);
        EXPECT_EQ(x, p.x) << p.target;
        EXPECT_EQ(y, p.y) << p.target;
        EXPECT_EQ(a, p.advance) << p.target;
        // Row 14 (the status row) or row 0: never the cave's inner rows.
        EXPECT_TRUE(y >= 14 * 40 || y + 32 <= 40) << p.target;
    }
    game.crystalsCollected = 0;

    // The crystal key ends the level without a record: the figures still show.
    chord(KEY_LCTRL, 'n');
    ASSERT_EQ(head(), MenuType::EndOfLevel);
    EXPECT_NE(lastRunText.find("STEPS IN"), std::string::npos) << lastRunText;
}

}  // namespace

namespace {

// A pad button pressed while CONTROLS waits becomes the action's, and acts
// in play; the layout's own button for it is free again.
TEST_F(Controls, APadButtonIsTakenInControls) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_controls"};
    startGame(copy);
    if (HasFatalFailure()) return;
    openControls();
    if (HasFatalFailure()) return;
    choose(ControlsButton::FirstRow + CONTROL_MENU);
    ASSERT_EQ(controlCapture.action, CONTROL_MENU);
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = 11;
    e.jbutton.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    harness::runFrames(2);
    EXPECT_EQ(controlCapture.action, -1);
    EXPECT_EQ(padButtonFor(CONTROL_MENU), 11);
    EXPECT_EQ(rowName(CONTROL_MENU), "MENU: ESCAPE / BUTTON 11");
    e.type = SDL_JOYBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    harness::runFrames(20);
    for (int i = 0; i < 3; i++) tap(KEY_ESCAPE);
    startFromMenus(1, 0);
    if (HasFatalFailure()) return;
    e.type = SDL_JOYBUTTONDOWN;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    harness::runFrames(2);
    EXPECT_EQ(head(), MenuType::InGame);
    e.type = SDL_JOYBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    harness::runFrames(20);
    EXPECT_NE(readFile((copy.dir / "game.cfg").string()).find("PAD_BUTTON MENU 11\n"), std::string::npos);
}

}  // namespace
