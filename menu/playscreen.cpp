#include "menu/playscreen.h"

#include "audio/music.h"
#include "audio/sound.h"
#include "frontend/worldevents.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/presses.h"
#include "core/sounds.h"
#include "core/stepio.h"
#include "gfx/cells.h"
#include "gfx/gamescreen.h"
#include "menu/actions.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "play/gamelevel.h"
#include "play/levellist.h"
#include "play/playhistory.h"
#include "play/solution.h"
#include "world/level.h"
#include "world/player.h"

static bool menuOpen() { return game.menuHead != nullptr; }

// Any key or button while a solution plays: the level starts again for the
// player, and that press does nothing else.
static void stopWatchingOnInput() {
    if (!watchInterrupted()) return;
    stopWatching();
    restartLevelFromFile();
    useEveryPress();
}

// A held quick load or save acts on its press and again every 200 ms of
// game time while it stays held.
struct HeldRepeat {
    static constexpr int32_t EVERY_MS = 200;
    bool held = false;
    int32_t next = 0;
    bool due(bool down) {
        if (!down) {
            held = false;
            return false;
        }
        // The GameClock may go back (a load): the wait starts again.
        if (held && next - gameClock > 0 && next - gameClock <= EVERY_MS) return false;
        held = true;
        next = gameClock + EVERY_MS;
        return true;
    }
};
static HeldRepeat quickLoadRepeat, quickSaveRepeat;

// Escape and the Left Ctrl keys, which act only while no Menu is open.
static void playKeys() {
    if (menuOpen()) {
        // Held through a menu (or pressed in it), they act once it closes.
        quickLoadRepeat.held = quickSaveRepeat.held = false;
        return;
    }
    if (takeControl(CONTROL_MENU)) {
        openMenu(MenuType::InGame);
        return;
    }
    if (game.currentLevel && game.player && takeControl(CONTROL_RESTART)) {
        restartLevelFromFile();
        return;
    }
    if (quickLoadRepeat.due(controlHeld(CONTROL_QUICK_LOAD))) {
        loadSavedGame();
        if (menuOpen()) return;
    }
    if (quickSaveRepeat.due(controlHeld(CONTROL_QUICK_SAVE)) && game.currentLevel)
        showSaveResult(saveLevel(game.currentLevel, "data/save.dat"));
}

void playScreenInput() {
    stopWatchingOnInput();
    playKeys();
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

// The shown solution (or tape) ended: the level is the player's again.
static void endWatching() {
    const bool best = watchingBest();
    stopWatching();
    restartLevelFromFile();
    if (best)
        showMenuNotice(lastWatchCompletedAt >= 0 ? "THAT WAS YOUR BEST: YOUR TURN"
                                                 : "YOUR BEST RUN DID NOT FINISH THE LEVEL");
    else
        showMenuNotice(lastWatchCompletedAt >= 0 ? "THAT WAS THE SOLUTION: YOUR TURN"
                                                 : "THE SOLUTION DID NOT FINISH THE LEVEL");
}

// One frame of a level in play: rewinding, watching or stepping.
static void stepPlay(Level* level, WorldEvents* events) {
    keepLevelMusic(level->hasMusic);
    if (rewindFrame(level)) {
        drawRewindNotice();
    } else if (watching(level)) {
        drawWatchNotice();
        bool done = playWatchedTick(level, events);
        playWorldEvents(events);
        if (done) endWatching();
        else levelChecks(level);
#ifdef __EMSCRIPTEN__
    } else if (feedingStepKeys(level)) {
        playFedTick(level, events);
        playWorldEvents(events);
        levelChecks(level);
#endif
    } else {
        playTick(level, heldStepKeys(), events);
        playWorldEvents(events);
        levelChecks(level);
    }
}

void playScreenFrame(WorldEvents* events) {
    crystalKey(game.currentLevel);
    // Backspace on the game-over screen takes the player back into play.
    if (menuOpen() && game.menuHead->type == MenuType::GameOver && wantsRewind()) freeMenus();
    Level* level = game.currentLevel;
    if (!level) return;
    drawGameScreen(level);
    if (menuOpen()) return;
    drawPlayNotice();
    drawReadout();
    stepPlay(level, events);
}

void menuScreenFrame() {
    runMenus();
    if (menuOpen()) {
        drawMenus();
        drawCell(cellTable[2], game.mouseX, game.mouseY, -1);  // the pointer
    } else if (!game.currentLevel) {
        openMenu(MenuType::Main);
    }
    // Back at the main menu without a level: the title level is its backdrop.
    if (menuOpen() && game.menuHead->type == MenuType::Main && !game.currentLevel) {
        game.currentLevel = new Level;
        loadLevelAndPlay(game.currentLevel, "data/level/main.dat");
    }
}
