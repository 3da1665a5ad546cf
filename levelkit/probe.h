// The search's own moves from one state at a time, played on the real
// simulation: what followSolution uses to see which stored solutions the
// search can express. States are opaque byte strings.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/replay.h"

class MoveProbe {
public:
    struct Next {
        std::vector<ScriptSpan> moves;
        int steps = 0;
        bool done = false;      // the level is completed at the end of `moves`
        bool hopeless = false;  // the search drops it: too few crystals left
        uint64_t hash = 0;      // the search's state hash
        std::string state;
    };
    struct Facts {
        bool atRest = true;     // nothing moves, no timer runs
        bool monsters = false;  // a live monster is about
        int col = 0, row = 0;   // the player's cell
    };

    MoveProbe();
    ~MoveProbe();
    MoveProbe(const MoveProbe&) = delete;
    MoveProbe& operator=(const MoveProbe&) = delete;

    // 0 when the level was read. `soilWalk`: walks dig through soil, as in
    // the searches that do.
    int load(const std::string& path, bool soilWalk);
    // Whether walks through a world at rest skip stepping it (as the search
    // does); off, every walk is played step by step.
    void setDirectWalks(bool on);
    const std::string& start() const;
    uint64_t startHash() const;
    // The search's hash after every step of `keys` from the start (index 0:
    // the start), up to the step that completes the level or kills the
    // player; *completed says which.
    std::vector<uint64_t> trajectory(const KeyScript& keys, bool* completed);
    // Every child the search makes of `state`; `afterWait`: the state was
    // reached by waiting (the search then tries no wait until rest).
    std::vector<Next> next(const std::string& state, bool afterWait);
    Facts facts(const std::string& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
