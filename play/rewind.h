// The history of the level being played, to run it backwards: a whole-world
// snapshot every SNAPSHOT_EVERY steps plus the keys held in each step. Any
// step kept is rebuilt exactly by restoring the snapshot before it and
// stepping forward with the recorded keys. Also counts the run's steps and
// the cells the player walked, which go back with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/stepio.h"

struct Level;

class RewindHistory {
public:
    static constexpr long SNAPSHOT_EVERY = 50;
    // Six minutes of play at 20 ms a step; older history is dropped.
    static constexpr long KEEP_STEPS = 18000;

    RewindHistory();
    ~RewindHistory();
    RewindHistory(const RewindHistory&) = delete;
    RewindHistory& operator=(const RewindHistory&) = delete;

    // Starts a new history at the level's present state (step 0). The Level
    // and its run (level->state) must outlive the history or the next begin.
    void begin(Level* level);
    void clear();
    Level* level() const { return level_; }

    // After each step of play, with the keys that step held.
    void recordStep(uint8_t keys);
    // A StepObserver for advanceWorld/gameTick: records one step with the
    // keys set by setKeys (context: the history).
    static void observeStep(const Level* level, void* context);
    void setKeys(uint8_t keys) { keys_ = keys; }

    long step() const { return step_; }
    int32_t moves() const { return moves_; }
    long earliestStep() const;

    // Puts the world back as it was after step `target` (held within what is
    // kept); later history is dropped. Returns the step reached.
    long rewindTo(long target);
    // Goes back through `changes` steps that changed the world, passing over
    // the stretches where nothing did (standing and thinking): lands on the
    // earliest step of the idle stretch it ends in, which looks the same.
    // Returns the step reached.
    long rewindChanges(long changes);
    // The step `changes` world changes back (as rewindChanges lands).
    long stepChangesBack(long changes) const;

    // The keys of every step from the level's start, as a key script would
    // replay them: false when the run is too long or stalled somewhere (its
    // step times jumped), so no script of 20 ms steps replays it.
    bool keysFromStart(std::vector<uint8_t>* out) const;

    // Heap memory held by snapshots and keys.
    size_t memoryBytes() const;

private:
    struct Snapshot;
    void takeSnapshot();
    void noteMoves();

    Level* level_ = nullptr;
    std::deque<std::unique_ptr<Snapshot>> snapshots_;
    std::deque<uint8_t> keys_held_;  // step (front snapshot's step + i + 1)
    std::vector<uint8_t> tape_;      // step i + 1, from the level's start
    long firstJump_ = -1;            // the first step whose time jumped
    std::deque<uint8_t> changed_;    // that step left the world unlike before it
    uint64_t lastHash_ = 0;          // of the world after the step recorded last
    long step_ = 0;
    int32_t moves_ = 0;
    int32_t lastCol_ = -1, lastRow_ = -1;
    int32_t lastStepTime_ = 0;  // of the step recorded last
    uint8_t keys_ = 0;
};
