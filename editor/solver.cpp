// Today the search is the headless player's "solve" command in a child
// process: it owns its own copy of the world, and cancelling it is a signal.
#include "editor/solver.h"

#include "world/replay.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "levelkit/solveproto.h"

extern char** environ;

std::string solverPartPath(const std::string& keysPath) {
    return keysPath + "." + std::to_string(getpid()) + ".part";
}

long replaySolution(const std::string& levelPath, const std::string& keysPath, std::string* why) {
    KeyScript script;
    std::string err;
    if (loadKeyScript(keysPath.c_str(), &script, &err) != 0) {
        *why = "its answer is no key script (" + err + ")";
        return -1;
    }
    PlaySession s;
    beginPlay(&s, levelPath.c_str());
    PlayResult r = runKeyScript(&s, script);
    endPlay(&s);
    if (r.outcome != PLAY_COMPLETED) {
        *why = "its answer does not solve the level (" + describeResult(r) + ")";
        return -1;
    }
    return r.step;
}

std::string programBeside(const char* name, const char* alternative) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string dir;
    if (n > 0) {
        buf[n] = 0;
        dir.assign(buf);
        dir = dir.substr(0, dir.rfind('/') + 1);
    }
    std::string beside = dir + name;
    if (access(beside.c_str(), X_OK) == 0) return beside;
    if (alternative) {
        std::string other = dir + alternative;
        if (access(other.c_str(), X_OK) == 0) return other;
    }
    return beside;
}

void SolverJob::start(const SolveRequest& req) {
    cancel();
    {
        std::lock_guard<std::mutex> g(lock_);
        status_ = SearchStatus();
        status_.state = SearchStatus::Running;
        status_.budget = req.budgetSeconds;
        status_.message = "searching";
    }
    cancel_ = false;
    pid_ = 0;
    running_ = true;
    // Detached: once it has said how the search ended it touches nothing of
    // this job, so cancelling never waits for the killed process to be reaped.
    std::thread(&SolverJob::run, this, req).detach();
}

void SolverJob::cancel() {
    {
        // The search stops here and now; its thread only tidies up.
        std::lock_guard<std::mutex> g(lock_);
        cancel_ = true;
        if (pid_ > 0) kill(pid_, SIGKILL);
    }
    wake_.notify_all();
    while (running_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SearchStatus SolverJob::status() const {
    std::lock_guard<std::mutex> g(lock_);
    return status_;
}

void SolverJob::finish(const SearchStatus& s) {
    {
        std::lock_guard<std::mutex> g(lock_);
        status_ = s;
    }
    running_ = false;
}

void SolverJob::run(SolveRequest req) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    SearchStatus s;
    s.budget = req.budgetSeconds;
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };

    // Our process number in every temporary name: the next start of the
    // editor removes what a killed one left.
    std::string outName = "/tmp/gd-editor-solve-" + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> outBuf(outName.begin(), outName.end());
    outBuf.push_back(0);
    char* outPath = outBuf.data();
    int outFd = mkostemp(outPath, O_CLOEXEC);
    if (outFd < 0) {
        s.state = SearchStatus::Failed;
        s.message = "cannot start the search: no temporary file";
        finish(s);
        return;
    }
    std::string keysTmp = solverPartPath(req.keysPath);
    // The search ends with the editor: it watches this pipe (its end reads
    // end-of-file once the editor is gone, however it went) and asks the
    // kernel for SIGKILL when its parent dies.
    int watch[2] = {-1, -1};
    if (pipe2(watch, O_CLOEXEC) == 0) {
        for (int& w : watch) {
            // Above the three standard descriptors and the child's fd 3.
            int high = fcntl(w, F_DUPFD_CLOEXEC, 10);
            if (high >= 0) {
                close(w);
                w = high;
            }
        }
    }
    std::string budget = std::to_string(req.budgetSeconds);
    // Every core but one: the window keeps its own.
    std::string threads = std::to_string(std::max(1, int(std::thread::hardware_concurrency()) - 1));
    std::vector<std::string> args = {req.solverExe, "solve", req.levelPath, "--out", keysTmp,
                                     "--budget",    budget,  "--threads",   threads, "--protocol"};
    if (watch[0] >= 0) {
        args.push_back("--watch-fd");
        args.push_back("3");
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // Progress and the result come as protocol lines on its output; what it
    // says besides (a failure's reason) goes to the file.
    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, O_CLOEXEC) != 0) pipeFds[0] = pipeFds[1] = -1;
    const int lines = pipeFds[0];
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The watch pipe goes to fd 3 last: the output file or the line pipe may
    // itself be fd 3 here, and must reach 1 and 2 before it is replaced.
    posix_spawn_file_actions_adddup2(&fa, outFd, 2);
    if (lines >= 0) {
        fcntl(lines, F_SETFL, O_NONBLOCK);
        posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    }
    if (watch[0] >= 0) posix_spawn_file_actions_adddup2(&fa, watch[0], 3);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, req.solverExe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (watch[0] >= 0) close(watch[0]);
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    // Closed once the child is reaped; until then the child sees us alive.
    auto closeWatch = [&] {
        if (watch[1] >= 0) close(watch[1]);
        watch[1] = -1;
    };
    if (rc != 0) {
        closeWatch();
        if (lines >= 0) close(lines);
        close(outFd);
        unlink(outPath);
        s.state = SearchStatus::Failed;
        s.message = "cannot start the solver " + req.solverExe;
        finish(s);
        return;
    }

    {
        std::lock_guard<std::mutex> g(lock_);
        pid_ = pid;
        if (cancel_) kill(pid, SIGKILL);
    }
    // The search yields to the window: frames stay on time on a busy machine.
    setpriority(PRIO_PROCESS, id_t(pid), 10);
    std::string pending;  // protocol text not yet ended by a line break
    SolveEvent result;
    bool gotResult = false;
    auto drain = [&] {
        if (lines < 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = read(lines, buf, sizeof buf)) > 0) pending.append(buf, size_t(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            SolveEvent e;
            if (parseSolveLine(pending.substr(0, eol), &e)) {
                if (e.kind == SolveEvent::Progress) {
                    std::lock_guard<std::mutex> g(lock_);
                    status_.states = e.states;
                    status_.bestDistance = e.estimate;
                } else {
                    result = e;
                    gotResult = true;
                }
            }
            pending.erase(0, eol + 1);
        }
        // A line that never ends is no protocol line.
        if (pending.size() > 65536) pending.clear();
    };
    int wstatus = 0;
    bool cancelled = false, reaped = false;
    for (;;) {
        drain();
        // Seen to have ended, but not yet reaped: cancel() may still signal
        // it until pid_ is cleared, and never a reused process id.
        siginfo_t info{};
        waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (info.si_pid == pid) {
            {
                std::lock_guard<std::mutex> g(lock_);
                pid_ = 0;
                // cancel() may have killed it before this loop looked: that
                // is still a cancelled search, not a failed one.
                cancelled = cancel_.load();
            }
            waitpid(pid, &wstatus, 0);
            reaped = true;
            break;
        }
        std::unique_lock<std::mutex> l(lock_);
        if (cancel_.load()) {
            if (pid_ > 0) kill(pid_, SIGKILL);
            pid_ = 0;
            cancelled = true;
            break;
        }
        status_.seconds = elapsed();
        wake_.wait_for(l, std::chrono::milliseconds(5), [this] { return cancel_.load(); });
    }
    s.seconds = elapsed();
    if (cancelled) {
        // The process can run no more: say so, then reap it.
        s.state = SearchStatus::Cancelled;
        {
            std::lock_guard<std::mutex> g(lock_);
            s.states = status_.states;
        }
        char m[120];
        std::snprintf(m, sizeof m, "search cancelled after %.1f s", s.seconds);
        s.message = m + (s.states >= 0 ? " and " + std::to_string(s.states) + " states" : "");
        // Its files gone before it is said to be over (the editor may quit
        // the moment it hears so); the killed process is reaped after.
        if (lines >= 0) close(lines);
        close(outFd);
        unlink(outPath);
        unlink(keysTmp.c_str());
        finish(s);
        if (!reaped) waitpid(pid, &wstatus, 0);
        closeWatch();
        return;
    }
    closeWatch();

    drain();
    if (lines >= 0) close(lines);
    char m[200];
    std::string wrong;
    const bool exitedWell = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    bool solved = gotResult && result.status == SolveStatus::Solved && exitedWell;
    long steps = result.steps;
    // A count the solver got wrong is not known, never negative.
    if (result.states < 0) result.states = -1;
    // The answer is played with the world before it is believed: a solver
    // that says nonsense or writes a script that does not finish the level
    // has failed, and the old solution stays.
    if (solved) {
        long replayed = replaySolution(req.levelPath, keysTmp, &wrong);
        if (replayed < 0) solved = false;
        else steps = replayed;
    }
    if (solved && std::rename(keysTmp.c_str(), req.keysPath.c_str()) == 0) {
        s.state = SearchStatus::Solved;
        s.states = result.states;
        s.steps = steps;
        s.keysPath = req.keysPath;
        s.message = "solved in " + std::to_string(steps) + " steps";
    } else if (!wrong.empty()) {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::Failed;
        s.message = "the search failed: " + wrong;
    } else if (gotResult && result.status == SolveStatus::NoSolution) {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::GaveUp;
        s.states = result.states;
        std::snprintf(m, sizeof m, "no solution: every reachable state was tried (%ld states, %.0f s)",
                      result.states, result.seconds);
        s.message = m;
    } else if (gotResult &&
               (result.status == SolveStatus::OutOfMemory || result.status == SolveStatus::TimeUp ||
                result.status == SolveStatus::Cancelled)) {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::GaveUp;
        s.states = result.states;
        std::snprintf(m, sizeof m, "gave up after %.0f s and %ld states: not proof it is impossible",
                      result.seconds, result.states);
        s.message = m;
    } else {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::Failed;
        // The solver's own account, else the last thing it wrote besides.
        std::string last = gotResult ? result.message : std::string();
        if (last.empty()) {
            lseek(outFd, 0, SEEK_SET);
            char buf[4096];
            ssize_t n;
            while ((n = read(outFd, buf, sizeof buf)) > 0 && last.size() < 65536) last.append(buf, size_t(n));
            while (!last.empty() && (last.back() == '\n' || last.back() == '\r' || last.back() == ' '))
                last.pop_back();
            size_t cut = last.find_last_of("\r\n");
            if (cut != std::string::npos) last.erase(0, cut + 1);
        }
        s.message = "the search failed" + (last.empty() ? std::string() : ": " + last);
    }
    close(outFd);
    unlink(outPath);
    finish(s);
}
