#include "play/solution.h"

#include <cstring>
#include <string>

#include "core/gamestate.h"
#include "core/keys.h"
#include "play/levellist.h"
#include "play/packs.h"
#include "play/tapes.h"
#include "pack/vfile.h"
#include "world/replay.h"

long lastWatchCompletedAt = -1;

static KeyScript script;
static long scriptSteps = 0;
static const Level* watchedLevel = nullptr;
// Set once every key is up: the press that chose SHOW SOLUTION must not stop it.
static bool armed = false;
static bool bestTape = false;

// A solution is far smaller; a larger entry is not one of ours.
static const size_t MAX_SOLUTION_BYTES = 1 << 20;

// Where the proof of a list's level is stored: a shipped level's in
// data/solutions/, a level of the player's own (data/custom/) beside it, as
// the editor writes it. Empty for any other place.
std::string solutionPathForLevel(const char* path) {
    static const char shipped[] = "data/level/", custom[] = "data/custom/";
    const size_t shippedLen = sizeof shipped - 1, customLen = sizeof custom - 1;
    const bool isShipped = std::strncmp(path, shipped, shippedLen) == 0;
    const bool isCustom = std::strncmp(path, custom, customLen) == 0;
    if (!isShipped && !isCustom) return "";
    std::string name = path + (isShipped ? shippedLen : customLen);
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".dat") != 0 ||
        name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "";
    const std::string stem = name.substr(0, name.size() - 4);
    return (isShipped ? "data/solutions/" : std::string(custom)) + stem + ".keys";
}

std::string solutionPathForCurrentLevel() {
    const Level* level = game.currentLevel;
    if (!level || game.levelIndex < 0 || game.levelIndex >= levelList.levelCount) return "";
    // The list's own level: SHOW SOLUTION restarts it from that file, also
    // when the quick save was playing.
    return storedSolutionPath(levelList.entries[game.levelIndex].path);
}

std::string storedSolutionPath(const char* path) {
    std::string keys = packSolutionPath(path);
    if (keys.empty()) keys = solutionPathForLevel(path);
    if (keys.empty()) return "";
    PackedFile f = pfOpen(keys.c_str(), "r");
    if (!f) return "";
    pfClose(f);
    return keys;
}

static bool readSolution(const std::string& path, KeyScript* out) {
    PackedFile f = pfOpen(path.c_str(), "r");
    if (!f) return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0 && text.size() <= MAX_SOLUTION_BYTES) text.append(buf, n);
    pfClose(f);
    std::string error;
    return text.size() <= MAX_SOLUTION_BYTES && parseKeyScript(text.c_str(), out, &error) == 0;
}

static void beginWatching(bool best) {
    scriptSteps = script.totalSteps();
    watchedLevel = game.currentLevel;
    armed = false;
    bestTape = best;
    lastWatchCompletedAt = -1;
}

bool startWatching() {
    stopWatching();
    std::string path = solutionPathForCurrentLevel();
    if (path.empty() || !readSolution(path, &script)) return false;
    beginWatching(false);
    return true;
}

std::string bestTapePathForCurrentLevel() {
    if (!game.currentLevel || game.levelIndex < 0 || game.levelIndex >= levelList.levelCount) return "";
    std::string tape = tapePathFor(levelList.entries[game.levelIndex].path);
    LevelRecord r;
    return !tape.empty() && readTapeHeader(tape, &r) ? tape : "";
}

int startWatchingBest() {
    stopWatching();
    std::string path = bestTapePathForCurrentLevel();
    std::string text, error;
    if (path.empty() || !readTapeText(path, &text) || parseKeyScript(text.c_str(), &script, &error) != 0) {
        script = KeyScript();
        return 1;
    }
    // Played only when it still completes the level as it is now.
    if (tapeCompletesAt(levelList.entries[game.levelIndex].path, text) < 0) {
        script = KeyScript();
        return 2;
    }
    beginWatching(true);
    return 0;
}

bool watchingBest() { return watchedLevel && bestTape; }

void stopWatching() {
    watchedLevel = nullptr;
    script = KeyScript();
    scriptSteps = 0;
}

bool watching(const Level* level) { return level && level == watchedLevel; }

uint8_t watchedKeys(long step) { return script.keysAt(step); }
long watchedSteps() { return scriptSteps; }

bool watchInterrupted() {
    if (!watchedLevel) return false;
    bool any = game.mouseButton != 0;
    for (int k = 0; k < KEY_COUNT && !any; k++) any = keyState[k] != 0;
    if (!armed) {
        armed = !any;
        return false;
    }
    return any;
}
