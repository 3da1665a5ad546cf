// "Can it be solved?": one search at a time in a child process (gdplay
// solve), watched from a thread of the editor. The window only reads the
// status; nothing of the game's world is shared, so editing, drawing and
// playing go on while it runs.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct SearchStatus {
    enum State { Idle, Running, Solved, GaveUp, Cancelled, Failed };
    State state = Idle;
    long states = -1;       // states searched; -1 while not known
    long steps = 0;         // steps of the solution found
    double seconds = 0;     // time searched so far, or in all
    double budget = 0;      // the search gives up after this many seconds
    int bestDistance = -1;  // best distance to the goal; -1 while not known
    std::string keysPath;   // the key script written on success
    std::string message;    // what to tell the author
};

struct SolveRequest {
    std::string levelPath;  // the level file to search
    std::string keysPath;   // where the solution's key script goes
    std::string solverExe;  // the headless player that searches
    double budgetSeconds = 60;
};

class SolverJob {
public:
    SolverJob() = default;
    ~SolverJob() { cancel(); }
    SolverJob(const SolverJob&) = delete;
    SolverJob& operator=(const SolverJob&) = delete;

    // Starts a search; a running one is cancelled first.
    void start(const SolveRequest& req);
    // Stops the search and returns once it has stopped (the stopped process
    // is reaped in the background).
    void cancel();
    bool running() const { return running_.load(); }
    SearchStatus status() const;

private:
    void run(SolveRequest req);
    void finish(const SearchStatus& s);

    mutable std::mutex lock_;
    SearchStatus status_;
    std::atomic<bool> running_{false};
    std::atomic<bool> cancel_{false};
    std::condition_variable wake_;
    int pid_ = 0;  // the search process while it may be signalled (under lock_)
};

// The temporary name of a search's key script: "<keys>.<pid>.part".
std::string solverPartPath(const std::string& keysPath);
// Plays a key script on a level with the world: the steps it takes to
// complete it, or -1 with the reason (not a script, not a solution).
long replaySolution(const std::string& levelPath, const std::string& keysPath, std::string* why);

// The program `name` beside the running executable (the staged and the
// installed layouts), else `alternative` relative to the executable's folder
// (the build tree); the first when neither is there, for the message.
std::string programBeside(const char* name, const char* alternative);
