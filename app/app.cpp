#include "app/app.h"

#include <SDL/SDL.h>

#include <csignal>
#include <cstdio>

#include "core/config.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/sounds.h"
#include "app/gamepad.h"
#include "app/input.h"
#include "app/intro.h"
#include "app/window.h"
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

// At most 60 frames a second: 17, 17 and 16 ms, from the start of each frame.
static const uint32_t framePeriods[3] = {17, 17, 16};
static int framePhase = 0;

static const char* const configPath = "game.cfg";
// What the world asked for during the tick, played right after it.
static WorldEvents worldEvents;

static volatile std::sig_atomic_t stopSignal = 0;
static void onStopSignal(int) { stopSignal = 1; }

bool stopSignalled() { return stopSignal != 0; }

void catchStopSignals() {
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGHUP, onStopSignal);
}

void initGameState() {
    game.quitRequested = 0;
    game.framesPerSecond = 0;
    game.crystalsCollected = 0;
    game.levelIndex = 0;
    game.scenario = 0;
    loadCellSheet("data/cells.txt");
}

int startUp() {
    // Every message reaches the terminal as it is printed, even before a crash.
    setvbuf(stdout, nullptr, _IONBF, 0);
    // A fresh run, also when the test harness starts the game again.
    game = GameState();
    options = Options();
    gameClock = 0;
    lastTicks = 0;
    fpsWindowStart = 0;
    fpsFrames = 0;
    framePhase = 0;
    resetBitmapTable();

    printf("Initializing SDL.\n");
    // What a killed writer of this folder left behind.
    removeStalePlayerTemps();
    options.showFps = 0;
    readConfig(configPath, options);
    mountArchive("patch.dat", -1);
    mountArchive("game.dat", -1);
    if (startVideo() != 0) return -1;
    usePadLayout(nullptr);
    openGamepad();
    setAudioSilenced(false);
    initGameState();
    readRecords(RECORDS_PATH, &records);
    scanLevelPacks();
    lastRunText.clear();
    playHistory().clear();
    stopWatching();
    game.sound = new SoundSystem;
    game.sound->loadSoundList("data/sound.txt");
    setEffectsVolume(options.effectsVolume);
    setMusicLevel(options.musicVolume);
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

// F10, Alt+F4 or a stop signal end the game after this frame.
static void noteQuitRequests() {
    if (controlHeld(CONTROL_QUIT) || (held(KEY_LALT) && held(KEY_F4))) game.quitRequested = 1;
    if (stopSignal) {
        stopSignal = 0;
        game.quitRequested = 1;
    }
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

// Ticks from `frameStart` until the next frame is worth running.
static uint32_t frameWait(uint32_t frameStart) {
    uint32_t due = frameStart + framePeriods[framePhase];
    framePhase = (framePhase + 1) % 3;
    // In play a frame without a simulation step shows nothing new (and a key
    // seen only by such a frame would be lost): wake when the next step is due.
    const Level* level = game.currentLevel;
    if (level && !menuOpen() && level->lastStepTime != -1) {
        int64_t ahead = int64_t(level->lastStepTime) - gameClock;
        if (ahead >= 0 && ahead < 50 * 20) {
            uint32_t stepDue = lastTicks + static_cast<uint32_t>(ahead) + 1;
            if (int32_t(stepDue - due) > 0) due = stepDue;
        }
    }
    int32_t left = int32_t(due - currentTicks());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

void sleepRestOfFrame(uint32_t frameStart) {
    if (uint32_t wait = frameWait(frameStart)) sleepMs(wait);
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
    writeConfig(configPath, options);
    freeFonts();
    if (game.menuHead) freeMenus();
    if (game.currentLevel) {
        freeLevelAndPlay(game.currentLevel);
        delete game.currentLevel;
        game.currentLevel = nullptr;
    }
    delete game.player;
    game.player = nullptr;
    delete game.sound;  // stops the music too
    game.sound = nullptr;
    freeBitmaps();
    unmountArchives();
    printf("Quiting SDL.\n");
    closeGamepad();
    SDL_Quit();
    game.screen = nullptr;
    printf("Quiting....\n");
    return 0;
}
