// The window on the dummy video driver, driven by real SDL key events.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/gamestate.h"
#include "core/keys.h"
#include "editor/app.h"
#include "editor/files.h"

namespace {

// The app is started only after the change of folder, so its relative paths fall inside the
// temporary one. It is shut down before that folder is left and removed.
struct Window : ::testing::Test {
    std::string dir;
    char cwd[4096];
    EditorApp app;
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        char d[] = "/tmp/gd-editor-window-XXXXXX";
        dir = mkdtemp(d);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(app.start(""), 0);
    }
    void TearDown() override {
        app.shutDown();
        ASSERT_EQ(chdir(cwd), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Press and release each get a frame of their own, so the app handles one before the other
    // arrives. With up set to false the key stays held for the frames that follow.
    void key(SDLKey k, int mod = KMOD_NONE, bool up = true) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = SDLMod(mod);
        SDL_PushEvent(&e);
        app.frame();
        if (!up) return;
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        app.frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) app.frame();
    }
};

TEST_F(Window, PlayingAndEscapeLeaveTheLevelAsItWas) {
    // Both cells lie on the start's row, in the way of the walk to the right, so play would alter
    // them if it ran on the editor's own document. The '*' is painted last, as the undo at the end
    // must take back that one.
    app.editor().paint(5, 1, '0');
    app.editor().paint(3, 1, '*');
    LevelDoc before = app.editor().doc();
    key(SDLK_F5);
    key(SDLK_RIGHT, KMOD_NONE, false);  // walk into the level while held
    frames(30);
    key(SDLK_ESCAPE);
    EXPECT_EQ(app.statusText(), "back to editing");
    EXPECT_TRUE(app.editor().doc() == before);
    // Editing keys act again.
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(app.editor().doc().at(3, 1), ' ');
}

// Leaving the window while a level plays forgets the keys held; the game's
// pause menu is not the editor's, so none opens behind its back.
TEST_F(Window, LosingFocusInPlayForgetsTheKeysAndOpensNoMenu) {
    app.editor().paint(5, 1, '0');
    key(SDLK_F5);
    key(SDLK_RIGHT, KMOD_NONE, false);
    frames(3);
    EXPECT_NE(keyState[KEY_RIGHT], 0);
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.state = SDL_APPINPUTFOCUS;
    e.active.gain = 0;
    SDL_PushEvent(&e);
    frames(1);
    EXPECT_EQ(keyState[KEY_RIGHT], 0);
    EXPECT_EQ(game.menuHead, nullptr);
    e.active.gain = 1;
    SDL_PushEvent(&e);
    frames(1);
    key(SDLK_ESCAPE);
    EXPECT_EQ(app.statusText(), "back to editing");
}

TEST_F(Window, SavingAFailingLevelAsksFirst) {
    // A new cave has no crystal: the lint fails.
    key(SDLK_s, KMOD_LCTRL);
    // access returns 0 when the file exists, so any other value means nothing was written.
    EXPECT_NE(access(app.path().c_str(), F_OK), 0);
    key(SDLK_n);  // "do not save"
    EXPECT_NE(access(app.path().c_str(), F_OK), 0);
    key(SDLK_s, KMOD_LCTRL);
    key(SDLK_y);
    EXPECT_EQ(access(app.path().c_str(), F_OK), 0);
    // Saving also enters the new file in the player's list, as its only level.
    EXPECT_EQ(listLevels(CUSTOM_LIST), std::vector<std::string>{app.path()});
}

TEST_F(Window, AFastDragPaintsTheWholeLineAsOneStep) {
    auto mouse = [&](Uint8 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events keep their position in different members of the event union, so
        // each has to fill its own.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = Uint16(x);
            e.motion.y = Uint16(y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = Uint16(x);
            e.button.y = Uint16(y);
        }
        SDL_PushEvent(&e);
    };
    // Cells are 30 pixels on the screen: from cell 2,5 to cell 12,5.
    mouse(SDL_MOUSEMOTION, 75, 165);
    mouse(SDL_MOUSEBUTTONDOWN, 75, 165);
    // A single motion event jumps ten cells while the button is down. Columns 3 to 11 get no
    // event, so the app has to fill in the line between.
    mouse(SDL_MOUSEMOTION, 375, 165);
    mouse(SDL_MOUSEBUTTONUP, 375, 165);
    frames(2);
    for (int c = 2; c <= 12; c++) EXPECT_EQ(app.editor().doc().at(c, 5), '+') << c;
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(app.editor().doc() == LevelDoc());
}

// While nothing happens the editor keeps its picture; an event, a change
// to the level or the search starting draws it again.
TEST_F(Window, IdleFramesDrawNothingNew) {
    frames(2);
    long before = app.picturesDrawn();
    frames(50);
    // Only the lint marks' blink or the notice going can draw here.
    EXPECT_LE(app.picturesDrawn() - before, 3);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 75;
    e.motion.y = 165;
    before = app.picturesDrawn();
    SDL_PushEvent(&e);
    app.frame();
    EXPECT_EQ(app.picturesDrawn(), before + 1);
    app.editor().paint(5, 5, '-');
    app.frame();
    EXPECT_EQ(app.picturesDrawn(), before + 2);
}

TEST_F(Window, QuitWithUnsavedChangesTakesASecondPress) {
    app.editor().paint(5, 5, '-');
    key(SDLK_F10);
    EXPECT_FALSE(app.quitting());
    // The first press only warns. The second, with no edit in between, quits.
    key(SDLK_F10);
    EXPECT_TRUE(app.quitting());
}

}  // namespace
