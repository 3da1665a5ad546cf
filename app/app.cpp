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
static bool menuOpen() { return game.menuHead != nullptr; }

// Escape and the Left Ctrl keys, which act only while no Menu is open.
static void playKeys() {
    if (menuOpen()) return;
    if (controlHeld(CONTROL_MENU)) {
        openMenu(MenuType::InGame);
        waitMs(200);
        clearControl(CONTROL_MENU);
        return;
    }
    if (controlHeld(CONTROL_RESTART) && game.currentLevel && game.player) {
        clearControl(CONTROL_RESTART);
        restartLevelFromFile();
        waitMs(160);
        return;
    }
    // Neither is cleared: a held combination repeats after each wait.
    if (controlHeld(CONTROL_QUICK_LOAD)) {
        loadSavedGame();
        waitMs(200);
        if (menuOpen()) return;
    }
    if (controlHeld(CONTROL_QUICK_SAVE)) {
        if (game.currentLevel) showSaveResult(saveLevel(game.currentLevel, "data/save.dat"));
        waitMs(200);
    }
}

// After the tick: the level's end and the player's death, tested apart.
static void levelChecks(Level* level) {
    // A level whose file could not be read is empty with a target of 0: it
    // must not end itself and count as done. The player leaves it with Escape.
    if (levelWasRead(level) && game.crystalsCollected >= level->crystalTarget) {
        noteLevelDone(level);
        // On the disk now: whatever ends the game on the next screen, the
        // level stays completed.
        saveCurrentCompleted();
        openMenu(game.levelIndex >= levelList.levelCount - 1 ? MenuType::EndOfGame : MenuType::EndOfLevel);
    }
    if (game.player && game.player->dead) {
        playSound(SoundId::Death);
        openMenu(MenuType::GameOver);
    }
}

// Any key or button while a solution plays: the level starts again for the
// player, and that press does nothing else.
static void stopWatchingOnInput() {
    if (!watchInterrupted()) return;
    stopWatching();
    restartLevelFromFile();
    clearKeyState();
    game.mouseButton = 0;
}

void runFrame() {
    advanceGameClock();
    updateFrameRate();
    stopWatchingOnInput();
    playKeys();
    if (controlHeld(CONTROL_FULL_SCREEN)) {
        options.fullscreen = options.fullscreen == 0 ? 1 : 0;
        setVideoMode();
        saveOptions();
        waitMs(500);
        clearControl(CONTROL_FULL_SCREEN);
    }
    clearScreen();
    if (held(KEY_N) && held(KEY_LCTRL) && game.currentLevel) {
        game.crystalsCollected = game.currentLevel->crystalTarget;
        markRunCheated();
    }
    // Backspace on the game-over screen takes the player back into play.
    if (menuOpen() && game.menuHead->type == MenuType::GameOver && wantsRewind()) freeMenus();
    if (Level* level = game.currentLevel) {
        drawGameScreen(level);
        if (!menuOpen()) {
            drawPlayNotice();
            drawReadout();
        }
        if (!menuOpen()) {
            keepLevelMusic(level->hasMusic);
            if (rewindFrame(level)) {
                drawRewindNotice();
            } else if (watching(level)) {
                drawWatchNotice();
                bool done = playWatchedTick(level, &worldEvents);
                playWorldEvents(&worldEvents);
                if (done) {
                    const bool best = watchingBest();
                    stopWatching();
                    restartLevelFromFile();
                    if (best)
                        showMenuNotice(lastWatchCompletedAt >= 0 ? "THAT WAS YOUR BEST: YOUR TURN"
                                                                 : "YOUR BEST RUN DID NOT FINISH THE LEVEL");
                    else
                        showMenuNotice(lastWatchCompletedAt >= 0 ? "THAT WAS THE SOLUTION: YOUR TURN"
                                                                 : "THE SOLUTION DID NOT FINISH THE LEVEL");
                } else {
                    levelChecks(level);
                }
#ifdef __EMSCRIPTEN__
            } else if (feedingStepKeys(level)) {
                playFedTick(level, &worldEvents);
                playWorldEvents(&worldEvents);
                levelChecks(level);
#endif
            } else {
                playTick(level, heldStepKeys(), &worldEvents);
                playWorldEvents(&worldEvents);
                levelChecks(level);
            }
        }
    }
    runMenus();
    if (menuOpen()) {
        drawMenus();
        drawCell(cellTable[2], game.mouseX, game.mouseY, -1);
    } else if (!game.currentLevel) {
        openMenu(MenuType::Main);
    }
    // Back at the main menu without a level: the title level is its backdrop.
    if (menuOpen() && game.menuHead->type == MenuType::Main && !game.currentLevel) {
        game.currentLevel = new Level;
        loadLevelAndPlay(game.currentLevel, "data/level/main.dat");
    }
    if (options.showFps) drawText(5, 5, "FPS: %d", game.framesPerSecond);
    presentScreen();
    pollInput();
    if (controlHeld(CONTROL_QUIT) || (held(KEY_LALT) && held(KEY_F4))) game.quitRequested = 1;
    if (takeStopSignal()) game.quitRequested = 1;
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
