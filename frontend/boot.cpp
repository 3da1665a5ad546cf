#include "frontend/boot.h"

#include <SDL/SDL.h>

#include <csignal>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/soundsystem.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/gamestate.h"
#include "frontend/pace.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/video.h"
#include "pack/archive.h"
#include "world/player.h"

void initGameState() {
    game.quitRequested = 0;
    game.framesPerSecond = 0;
    game.crystalsCollected = 0;
    game.levelIndex = 0;
    game.scenario = 0;
    loadCellSheet("data/cells.txt");
}

int startFrontEnd() {
    // A fresh run, also when a test starts the program again.
    game = GameState();
    options = Options();
    gameClock = 0;
    lastTicks = 0;
    resetFramePace();
    resetBitmapTable();
    readConfig(CONFIG_PATH, options);
    mountArchive("patch.dat", -1);
    mountArchive("game.dat", -1);
    if (startVideo() != 0) return -1;
    initGameState();
    game.sound = new SoundSystem;
    game.sound->loadSoundList("data/sound.txt");
    setEffectsVolume(options.effectsVolume);
    setMusicLevel(options.musicVolume);
    return 0;
}

void stopFrontEnd() {
    delete game.player;
    game.player = nullptr;
    delete game.sound;  // stops the music too
    game.sound = nullptr;
    freeFonts();
    freeBitmaps();
    unmountArchives();
    SDL_Quit();
    game.screen = nullptr;
}

static volatile std::sig_atomic_t stopSignal = 0;
static void onStopSignal(int) { stopSignal = 1; }

void catchStopSignals() {
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGHUP, onStopSignal);
}

bool stopSignalled() { return stopSignal != 0; }

bool takeStopSignal() {
    if (!stopSignal) return false;
    stopSignal = 0;
    return true;
}
