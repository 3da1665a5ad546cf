// Level tools shared by gdplay, the level editor and the in-game hint: the
// lint for scenario levels and the solver. Headless: no SDL, no audio.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "world/replay.h"

// Rules for levels shipped in a scenario list. Returns one message per fault
// found in the file at `path`; empty when the level is clean.
std::vector<std::string> lintLevel(const std::string& path);

struct SolveProgress {
    long expanded = 0;         // states whose moves were tried
    long stored = 0;           // distinct states kept
    double seconds = 0;
    double statesPerSecond = 0;
    int bestEstimate = 0;      // lowest estimate to the goal seen so far (cells)
    size_t memoryBytes = 0;    // what the search holds
    long simulatedSteps = 0;   // world steps played (filled in at the end)
    int threads = 0;           // threads that searched
};

struct SolveOptions {
    int threads = 0;           // 0: every core
    size_t memoryMB = 4096;    // the search stops when it would hold more
    double seconds = 0;        // 0: no time limit
    bool shortest = false;     // fewest steps instead of the first solution found
    double weight = 3;         // weight of the estimate (best-first); ignored with shortest
    // -1: the threads are spread over every search; otherwise only the
    // search of this number (see strategyCount()) runs, on every thread.
    int strategy = -1;
    // Called from the solving thread at most once a second, and never after
    // solveLevel returns.
    std::function<void(const SolveProgress&)> progress;
    // Played before the search starts (a written opening); the answer then
    // begins with it.
    KeyScript opening;
    // Set from any thread to stop the search; solveLevel then returns Cancelled.
    const std::atomic<bool>* cancel = nullptr;
};

enum class SolveStatus { Solved, NoSolution, OutOfMemory, TimeUp, Cancelled, NotRead };

struct SolveResult {
    SolveStatus status = SolveStatus::NoSolution;
    KeyScript keys;            // when Solved: replayed and checked to complete
    long steps = 0;            // steps the key script plays until completion
    SolveProgress last;        // figures at the end of the search
    std::string message;       // one line saying how it ended
};

// Searches the key script that completes the level at `levelPath`, playing
// the real simulation with the cell timings already read (readCellAnimations
// fills the shared cell table, which searching only reads). Every thread
// plays worlds of its own, so solves may run beside the game or each other.
SolveResult solveLevel(const std::string& levelPath, const SolveOptions& options);

// How many differently tuned searches the threads are spread over, and a
// short description of search `i` (for --strategy).
int strategyCount();
std::string strategyName(int i);
