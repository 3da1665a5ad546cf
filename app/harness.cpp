#include "app/harness.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "frontend/input.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/presses.h"
#include "gfx/video.h"
#include "pack/archive.h"

namespace harness {

static bool active = false;
static std::string previousDir;
// Releases due after the next frame (tapKey, click).
static std::vector<int> pendingKeyUps;
static bool pendingMouseUp = false;

// A sleep on the fake clock: the ticks move on at once.
static void fakeSleep(uint32_t ms) { fakeTicks += ms; }

int start(const char* gameDir) {
    if (active) stop();
    char cwd[4096];
    previousDir = getcwd(cwd, sizeof cwd) ? cwd : "";
    if (gameDir && chdir(gameDir) != 0) return -1;
    // The test environment sets these; a test program run by hand must not
    // open a window or grab the sound card either.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    fakeTicks = 0;
    fakeTickStep = 1;
    setTickSource(fakeTickSource);
    setSleepFunction(fakeSleep);
    pendingKeyUps.clear();
    pendingMouseUp = false;
    clearKeyState();
    resetInput();
    int r = startUp();
    if (r != 0) {
        // startUp leaves SDL and the archives up when video fails.
        unmountArchives();
        setSleepFunction(nullptr);
        SDL_Quit();
        game.screen = nullptr;
        if (!previousDir.empty() && chdir(previousDir.c_str()) != 0) previousDir.clear();
        return r;
    }
    active = true;
    // A real window reports where the pointer is as it opens; here it rests
    // at the corner, so the first moveMouse is a move.
    moveMouse(0, 0);
    return 0;
}

int stop() {
    if (!active) return -1;
    active = false;
    int r = shutDown();
    clearKeyState();
    resetInput();
    setSleepFunction(nullptr);
    if (!previousDir.empty() && chdir(previousDir.c_str()) != 0) r = -1;
    return r;
}

bool running() { return active; }

void advance(uint32_t ms) { fakeTicks += ms; }

static void pushKey(int sym, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    SDL_PushEvent(&e);
}

// The event carries a position, but only motion events move the pointer.
static void pushButton(int button, bool down, int x = game.mouseX, int y = game.mouseY) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

// What was tapped has now been seen by one poll: let it go.
static void releaseTaps() {
    for (int sym : pendingKeyUps) pushKey(sym, false);
    pendingKeyUps.clear();
    if (pendingMouseUp) pushButton(SDL_BUTTON_LEFT, false);
    pendingMouseUp = false;
}

int runFrames(int n, uint32_t msPerFrame) {
    int ran = 0;
    while (ran < n && !game.quitRequested) {
        advance(msPerFrame);
        runFrame();
        ran++;
        releaseTaps();
    }
    return ran;
}

int runPacedFrames(int n) {
    int ran = 0;
    while (ran < n && !game.quitRequested) {
        runPacedFrame();
        ran++;
        releaseTaps();
    }
    return ran;
}

bool runUntil(bool (*done)(), int maxFrames, uint32_t msPerFrame) {
    for (int i = 0; i < maxFrames; i++) {
        if (done()) return true;
        if (runFrames(1, msPerFrame) == 0) break;
    }
    return done();
}

void pressKey(int sym) { pushKey(sym, true); }
void releaseKey(int sym) { pushKey(sym, false); }

void tapKey(int sym) {
    pushKey(sym, true);
    pendingKeyUps.push_back(sym);
}

void moveMouse(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

void pressMouse(int button) { pushButton(button, true); }
void releaseMouse(int button) { pushButton(button, false); }

void click(int x, int y) {
    moveMouse(x, y);
    pushButton(SDL_BUTTON_LEFT, true, x, y);
    pendingMouseUp = true;
}

void setKey(int sym, bool held) {
    if (sym < 0 || sym >= KEY_COUNT) return;
    if (held && !keyState[sym]) notePress(Press::Key, sym);
    keyState[sym] = held ? 1 : 0;
}

void setMouse(int x, int y, bool leftHeld) {
    game.mouseX = x;
    game.mouseY = y;
    if (leftHeld && !game.mouseButton) notePress(Press::Click, 0);
    game.mouseButton = leftHeld ? 1 : 0;
}

uint32_t pixel(int x, int y) { return readPixel(game.screen, x, y); }

uint32_t windowPixel(int x, int y) { return readPixel(windowSurface(), x, y); }

int saveScreen(const char* path) {
    if (!game.screen || !path) return -1;
    return SDL_SaveBMP(game.screen, path) == 0 ? 0 : -1;
}

}  // namespace harness
