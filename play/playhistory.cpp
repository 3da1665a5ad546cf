#include "play/playhistory.h"

#include <cstdio>
#include <cstring>

#include "play/rewind.h"
#include "core/clock.h"
#include "core/language.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/effects.h"
#include "gfx/fonts.h"
#include "gfx/gamescreen.h"
#include "play/gamelevel.h"
#include "play/levellist.h"
#include "play/packs.h"
#include "play/records.h"
#include "play/solution.h"
#include "play/tapes.h"
#include "world/level.h"
#include "world/player.h"
#include "gfx/gametick.h"
#include "world/tick.h"
#ifdef __EMSCRIPTEN__
#include "world/replay.h"
#endif

static RewindHistory history;
static bool rewinding = false;
static int32_t rewindClock = 0;
static int32_t rewindCarry = 0;
static bool cheated = false;

RewindHistory& playHistory() { return history; }

bool wantsRewind() {
    return controlHeld(CONTROL_REWIND) && history.level() == game.currentLevel && history.level();
}

bool rewindFrame(Level* level) {
    bool want = controlHeld(CONTROL_REWIND) && level && history.level() == level && level->lastStepTime != -1;
    if (want) {
        if (!rewinding) {
            rewinding = true;
            rewindClock = gameClock;
            rewindCarry = 0;
            // Explosions and bursts belong to the time being undone.
            initEffects();
        }
        // Twice the speed of play: two steps back per 20 ms.
        int64_t elapsed = static_cast<int64_t>(gameClock) - rewindClock;
        rewindClock = gameClock;
        if (elapsed < 0) elapsed = 0;
        int64_t due = elapsed * 2 + rewindCarry;
        rewindCarry = static_cast<int32_t>(due % STEP_MS);
        // Only steps that changed something count: idle time goes by at once.
        history.rewindChanges(static_cast<long>(due / STEP_MS));
        return true;
    }
    if (rewinding) {
        rewinding = false;
        if (level && history.level() == level) gameClock = level->lastStepTime;
    }
    return false;
}

void playTick(Level* level, StepKeys keys, WorldEvents* events) {
    if (level->lastStepTime == -1 || history.level() != level) {
        // A fresh level: its first tick sets its clock and runs no step.
        gameTick(level, keys, events);
        history.begin(level);
        cheated = false;
        return;
    }
    history.setKeys(keys.held);
    gameTick(level, keys, events, RewindHistory::observeStep, &history);
}

void markRunCheated() { cheated = true; }

void crystalKey(Level* level) {
    if (!keyState[KEY_N] || !keyState[KEY_LCTRL] || !level) return;
    game.crystalsCollected = level->crystalTarget;
    markRunCheated();
}

#ifdef __EMSCRIPTEN__
static KeyScript fedScript;
static long fedFrom = -1;
static const Level* fedLevel = nullptr;

bool feedStepKeys(const char* script) {
    KeyScript parsed;
    std::string error;
    Level* level = game.currentLevel;
    if (!level || level->lastStepTime == -1 || history.level() != level) return false;
    if (!script || parseKeyScript(script, &parsed, &error) != 0) {
        std::printf("Fed keys refused: %s\n", error.c_str());
        return false;
    }
    fedScript = parsed;
    fedFrom = history.step();
    fedLevel = level;
    return true;
}

bool feedingStepKeys(const Level* level) {
    if (fedLevel != level || history.level() != level) return false;
    if (history.step() - fedFrom >= fedScript.totalSteps()) {
        fedLevel = nullptr;
        return false;
    }
    return true;
}

void playFedTick(Level* level, WorldEvents* events) {
    const int32_t now = gameClock;
    for (int n = 0; n < MAX_STEPS_PER_TICK && level->lastStepTime < now && feedingStepKeys(level); n++) {
        StepKeys k;
        k.held = fedScript.keysAt(history.step() - fedFrom);
        gameClock = level->lastStepTime + STEP_MS;
        history.setKeys(k.held);
        gameTick(level, k, events, RewindHistory::observeStep, &history);
    }
    gameClock = now;
}
#endif

static const long WATCH_GRACE_STEPS = 250;

bool playWatchedTick(Level* level, WorldEvents* events) {
    if (level->lastStepTime == -1 || history.level() != level) {
        playTick(level, StepKeys(), events);
        cheated = true;  // a solution shown is not the player's result
        return false;
    }
    cheated = true;
    // One step per tick, each with the solution's keys of that step.
    const int32_t now = gameClock;
    bool completed = false;
    for (int n = 0; n < MAX_STEPS_PER_TICK && level->lastStepTime < now && !completed; n++) {
        StepKeys k;
        k.held = watchedKeys(history.step());
        gameClock = level->lastStepTime + STEP_MS;
        history.setKeys(k.held);
        gameTick(level, k, events, RewindHistory::observeStep, &history);
        completed = game.crystalsCollected >= level->crystalTarget && !(game.player && game.player->dead);
    }
    gameClock = now;
    if (completed) lastWatchCompletedAt = history.step();
    // A solution that does not finish its level (a damaged one) ends a
    // little after its last key.
    return completed || history.step() >= watchedSteps() + WATCH_GRACE_STEPS;
}

// The run so far as the records count it: cells walked, 20 ms steps.
static LevelRecord runSoFar() {
    LevelRecord run;
    run.steps = history.moves();
    long ms = history.step() * STEP_MS;
    run.ms = ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
    return run;
}

static std::string runLine(const LevelRecord& run, bool better) {
    char line[96];
    long seconds = (static_cast<long>(run.ms) + 999) / 1000;
    std::snprintf(line, sizeof line, tr("%d STEPS IN %ld:%02ld"), run.steps, seconds / 60, seconds % 60);
    std::string text = line;
    if (better) text += tr("  NEW BEST");
    return text;
}

void noteLevelDone(const Level* level) {
    lastRunText.clear();
    if (!level || history.level() != level) return;
    // With the readout on, the figures show even for a run that sets no
    // record (a shown solution, the crystal key).
    if (options.showReadout) lastRunText = runLine(runSoFar(), false);
    if (cheated) return;
    if (game.levelIndex < 0 || game.levelIndex >= levelList.levelCount) return;
    const char* path = levelList.entries[game.levelIndex].path;
    if (std::strcmp(path, levelLoadedFrom(level)) != 0) return;
    LevelRecord run = runSoFar();
    run.level = path;
    // A pack's records live in its own progress file.
    int better = currentPack() ? writePackProgress(&run) : addRecord(RECORDS_PATH, run);
    lastRunText = runLine(run, better != 0);
    // The run's keys become the level's tape when it is the player's best.
    std::vector<uint8_t> keys;
    if (history.keysFromStart(&keys)) offerTape(path, run, keys);
#ifdef __EMSCRIPTEN__
    std::printf("Level done: %s\n", lastRunText.c_str());  // the page's test reads it
#endif
}

bool readoutText(char* out, size_t size) {
    const Level* level = game.currentLevel;
    if (!options.showReadout || !level || history.level() != level || level->isDemo) return false;
    std::snprintf(out, size, "%s", shortRecordText(runSoFar()).c_str());
    return true;
}

void drawReadout() {
    char text[48];
    if (!readoutText(text, sizeof text)) return;
    int x = 0, y = 0, advance = 0;
    readoutPlace(game.currentLevel, static_cast<int>(std::strlen(text)), &x, &y, &advance);
    selectFont(1);
    for (int i = 0; text[i]; i++) drawText(x + advance * i, y, "%c", text[i]);
}

static void drawCornerWord(const char* english) {
    const char* word = tr(english);
    selectFont(2);
    // Top right, clear of the centred title and the frame counter.
    drawWavyText(screenWidth - 8 - 16 * static_cast<int>(std::strlen(word)), 4, 4, "%s", word);
    selectFont(1);
}

void drawRewindNotice() {
    if (rewinding) drawCornerWord("REWIND");
}

void drawWatchNotice() { drawCornerWord(watchingBest() ? "MY BEST" : "SOLUTION"); }
