#include "app/app.h"

#include <SDL/SDL.h>

#include <cstdio>

#include "core/config.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/sounds.h"
#include "frontend/gamepad.h"
#include "frontend/boot.h"
#include "frontend/input.h"
#include "frontend/pace.h"
#include "app/intro.h"
#include "frontend/window.h"
#include "play/playhistory.h"
#include "play/rewind.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/soundsystem.h"
#include "frontend/worldevents.h"
#include "core/stepio.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/gamescreen.h"
#include "gfx/video.h"
#include "menu/actions.h"
#include "play/gamelevel.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "menu/playscreen.h"
#include "play/packs.h"
#include "play/records.h"
#include "play/solution.h"
#include "pack/archive.h"
#include "pack/playerfiles.h"
#include "world/level.h"
#include "world/player.h"
#include "world/tick.h"

int32_t fpsWindowStart = 0;
int32_t fpsFrames = 0;

// What the world asked for during the tick, played right after it.
static WorldEvents worldEvents;

// The game's own part of the input: CONTROLS waits for keys, leaving the
// window in play pauses it under the in-game menu, and the pointer's first
// place is no hover.
static bool controlsMenuOpen() { return game.menuHead && game.menuHead->type == MenuType::Controls; }
static void pauseInGameMenu() { openMenu(MenuType::InGame); }
static void pointerAtRest(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
}

int startUp() {
    // Every message reaches the terminal as it is printed, even before a crash.
    setvbuf(stdout, nullptr, _IONBF, 0);
    fpsWindowStart = 0;
    fpsFrames = 0;
    printf("Initializing SDL.\n");
    // What a killed writer of this folder left behind.
    removeStalePlayerTemps();
    if (startFrontEnd() != 0) return -1;
    InputHooks hooks;
    hooks.captureMenuOpen = controlsMenuOpen;
    hooks.focusLostInPlay = pauseInGameMenu;
    hooks.pointerFirstSeen = pointerAtRest;
    setInputHooks(hooks);
    usePadLayout(nullptr);
    openGamepad();
    setAudioSilenced(false);
    readRecords(RECORDS_PATH, &records);
    scanLevelPacks();
    lastRunText.clear();
    playHistory().clear();
    stopWatching();
    if (options.playDemo) playIntro();
    game.currentLevel = new Level;
    loadLevelAndPlay(game.currentLevel, "data/level/main.dat");
    openMenu(MenuType::Main);
    return 0;
}

void updateFrameRate() {
    fpsFrames++;
    int64_t elapsed = int64_t(gameClock) - fpsWindowStart;
    if (elapsed <= 500) return;
    fpsWindowStart = gameClock;
    int64_t fps = int64_t(fpsFrames) * 1000 / elapsed;
    game.framesPerSecond = fps < 1 ? 1 : fps > INT32_MAX ? INT32_MAX : static_cast<int32_t>(fps);
    fpsFrames = 0;
}

static bool held(int key) { return keyState[key] != 0; }

// F10, Alt+F4 or a stop signal end the game after this frame.
static void noteQuitRequests() {
    if (controlHeld(CONTROL_QUIT) || (held(KEY_LALT) && held(KEY_F4))) game.quitRequested = 1;
    if (takeStopSignal()) game.quitRequested = 1;
}

static void drawFrameRate() {
    if (options.showFps) drawText(5, 5, "FPS: %d", game.framesPerSecond);
}

// The input a frame acts on was read at the end of the frame before, so a
// frame's wait lies between reading it and acting on it.
void runFrame() {
    advanceGameClock();
    updateFrameRate();
    playScreenInput();
    windowKeys();
    clearScreen();
    playScreenFrame(&worldEvents);
    menuScreenFrame();
    drawFrameRate();
    presentScreen();
    pauseIdleSound();
    pollInput();
    noteQuitRequests();
}

void runPacedFrame() {
    uint32_t start = currentTicks();
    runFrame();
    if (!game.quitRequested) sleepRestOfFrame(start);
}

void runMainLoop() {
    while (!game.quitRequested) runPacedFrame();
}

int shutDown() {
    playHistory().clear();  // its snapshots hold pointers into the level
    stopWatching();
    writeConfig(CONFIG_PATH, options);
    if (game.menuHead) freeMenus();
    if (game.currentLevel) {
        freeLevelAndPlay(game.currentLevel);
        delete game.currentLevel;
        game.currentLevel = nullptr;
    }
    printf("Quiting SDL.\n");
    closeGamepad();
    stopFrontEnd();
    printf("Quiting....\n");
    return 0;
}
