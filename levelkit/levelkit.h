// Level tools shared by gdplay and the level editor: the lint for scenario
// levels and the solver. Headless: no SDL, no audio.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "world/replay.h"

// One fault the lint finds, with where it is.
struct LintFinding {
    int line = 0;     // 1-based line of the file; 0: the file as a whole
    int column = -1;  // the grid cell it is about; -1 none
    int row = -1;
    std::string code;  // the rule, a short fixed name ("unknown-char")
    std::string text;  // the message, without its line
};
// Rules for levels shipped in a scenario list, on a level's bytes; empty
// when the level is clean.
std::vector<LintFinding> lintLevelText(const std::string& bytes);
// "line N: text", or the text alone for the file as a whole.
std::string formatFinding(const LintFinding& f);
// The findings for the file at `path` (read through the file layer, plain
// files only), formatted; "cannot open PATH" when it cannot be read.
std::vector<std::string> lintLevel(const std::string& path);

struct SolveProgress {
    long expanded = 0;  // states whose moves were tried
    long stored = 0;    // distinct states kept
    double seconds = 0;
    double statesPerSecond = 0;
    int bestEstimate = 0;     // lowest estimate to the goal seen so far (cells)
    size_t memoryBytes = 0;   // what the search holds
    long simulatedSteps = 0;  // world steps played (filled in at the end)
    int threads = 0;          // threads that searched
};

// Half the machine's memory, in MB: the default bound of a search.
size_t defaultSolveMemoryMB();

struct SolveOptions {
    int threads = 0;                           // 0: every core
    size_t memoryMB = defaultSolveMemoryMB();  // the search stops when it would hold more
    double seconds = 0;                        // 0: no time limit
    bool shortest = false;                     // fewest steps instead of the first solution found
    double weight = 0;  // > 0: the first search's estimate weight; ignored with shortest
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
    KeyScript keys;       // when Solved: replayed and checked to complete
    long steps = 0;       // steps the key script plays until completion
    SolveProgress last;   // figures at the end of the search
    std::string message;  // one line saying how it ended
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
// The searches (by number) each of `threads` threads takes turns between.
std::vector<std::vector<int>> portfolio(int threads);

// How far the search's own moves can follow a stored solution: the stored
// script is replayed for the search's state hash after every step, then the
// search's moves are tried from the start, keeping to states on that path
// (breadth-first). Where no move stays on it, a bounded search off the
// path looks for a later state of it; each such span is a gap.
struct FollowOptions {
    bool soilWalk = false;     // walks dig through soil (as some searches do)
    long bridgeStates = 3000;  // states tried off the path per gap
};

struct FollowGap {
    long from = 0;     // the last step of the path the moves reached
    long to = -1;      // the step where they rejoin it; -1: never
    int moves = 0;     // moves off the path to get there
    std::string keys;  // what the stored script does from `from`
    std::string note;  // what kind of move that is
};

struct FollowReport {
    std::string error;   // not empty: nothing was followed
    long total = 0;      // steps of the stored solution
    long reached = 0;    // furthest step of it the moves reached
    bool toEnd = false;  // the moves complete the level on the way
    int moves = 0;       // when toEnd: the search's moves to get there
    std::string trail;   // those moves ("R40U20 -10 ..."; "|" marks a gap)
    long states = 0;     // states expanded
    long children = 0;   // moves they offered, on the path or off it
    std::vector<FollowGap> gaps;
};

FollowReport followSolution(const std::string& levelPath, const KeyScript& keys,
                            const FollowOptions& options = FollowOptions());
// The report as lines of text, one per gap and a last line saying how far.
std::string describeFollow(const FollowReport& r);
