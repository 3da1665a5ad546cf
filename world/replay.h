// Headless play: load a level without a window, replay a key script in
// 20 ms simulation steps, snapshot and hash the world. Used by gdplay, the
// tests and the solver.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/gamestate.h"
#include "core/stepio.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/worldstate.h"

struct ScriptSpan {
    uint8_t keys;
    int32_t steps;
};

struct KeyScript {
    std::vector<ScriptSpan> spans;
    long totalSteps() const;
    // Key set of step i (0-based); 0 beyond the end.
    uint8_t keysAt(long step) const;
};

// 0 parsed; -1 with a message naming the line in *error.
int parseKeyScript(const char* text, KeyScript* out, std::string* error);
// Reads a key script file: a regular file (never a FIFO or device) of at
// most KEY_SCRIPT_LIMIT bytes, else -1 with a message.
constexpr uint64_t KEY_SCRIPT_LIMIT = 4u << 20;
int loadKeyScript(const char* path, KeyScript* out, std::string* error);
// The script in its text form ("DR 3" lines), merging equal neighbours.
std::string formatKeyScript(const KeyScript& script);
// "-", or the letters U D L R of the set.
std::string keyName(uint8_t keys);

enum PlayOutcome { PLAY_UNFINISHED = 0, PLAY_COMPLETED = 1, PLAY_DIED = 2, PLAY_NOT_READ = 3 };

// One headless game: owns its Level, Player and run state, and touches no
// global, so sessions may run side by side in different threads. Its clock
// is the level's step time: each playStep is one 20 ms step.
struct PlaySession {
    Level* level = nullptr;
    Player* player = nullptr;
    RunRecord state;     // the run: crystal count, level and scenario numbers
    WorldEvents events;  // what the last step asked for
    long sounds = 0;     // sounds asked for so far
    int readResult = 1;  // loadLevel's result; 1 = not read, never completes
    long step = 0;       // simulation steps run so far
};

// Headless set-up: a new Player and Level on the session's own state, the
// level loaded and its first tick run at time 0 (which runs no step). The
// rules' timings are the kind table's; the cell sheet (readCellAnimations)
// only animates the pictures. Returns loadLevel's result.
int beginPlay(PlaySession* s, const char* levelPath);
void endPlay(PlaySession* s);
// Hold `keys` for one step: the world advances 20 ms (one step). Sounds are
// counted, effects dropped.
void playStep(PlaySession* s, uint8_t keys);
// As the main loop checks after a tick: completion first, then death.
int playOutcome(const PlaySession* s);

struct PlayResult {
    int outcome = PLAY_UNFINISHED;
    long step = 0;
    int crystals = 0;
    int target = 0;
};

// Replays from the session's current state until the level is completed,
// the player dies or the script ends.
PlayResult runKeyScript(PlaySession* s, const KeyScript& script);
// "completed at step N", "died at step N" or "unfinished after N steps",
// with the crystals collected.
std::string describeResult(const PlayResult& r);

// The grid as 15 lines of 20 characters (level-file characters; the player
// "S", or "K" when dead; monsters "m".."p"; see docs/keyscripts.md).
std::string renderGrid(const PlaySession* s);

// A session's world and step count, to restore it later. Its world is a
// WorldState, so it restores into any session of the same level.
struct WorldSnapshot {
    WorldState world;
    long step = 0;
};
void saveWorld(const PlaySession* s, WorldSnapshot* out);
void restoreWorld(PlaySession* s, const WorldSnapshot& snap);
// hashWorldState of the session's world.
uint64_t hashWorld(const PlaySession* s);
