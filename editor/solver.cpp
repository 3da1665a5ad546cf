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
    std::vector<std::string> args = {req.solverExe, "solve",  req.levelPath, "--out",   keysTmp,
                                     "--budget",    budget,   "--threads",   threads};
    if (!req.cellsPath.empty()) {
        args.push_back("--cells");
        args.push_back(req.cellsPath);
    }
    if (watch[0] >= 0) {
        args.push_back("--watch-fd");
        args.push_back("3");
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // The solver prints its progress only to a terminal: give it one, and
    // read what it says as it goes. Without one it writes to the file.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    char slave[128] = {0};
    if (master >= 0 && (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, slave, sizeof slave) != 0)) {
        close(master);
        master = -1;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (watch[0] >= 0) posix_spawn_file_actions_adddup2(&fa, watch[0], 3);
    if (master >= 0) {
        fcntl(master, F_SETFL, O_NONBLOCK);
        posix_spawn_file_actions_addopen(&fa, 1, slave, O_RDWR | O_NOCTTY, 0);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        posix_spawn_file_actions_addclose(&fa, master);
    } else {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
        posix_spawn_file_actions_adddup2(&fa, outFd, 2);
    }
    pid_t pid = -1;
    int rc = posix_spawn(&pid, req.solverExe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (watch[0] >= 0) close(watch[0]);
    // Closed once the child is reaped; until then the child sees us alive.
    auto closeWatch = [&] {
        if (watch[1] >= 0) close(watch[1]);
        watch[1] = -1;
    };
    if (rc != 0) {
        closeWatch();
        if (master >= 0) close(master);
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
    std::string said;
    // Reads what the solver has printed; the latest progress line ("N states
    // ... estimate D ...") goes to the status.
    auto drain = [&] {
        if (master < 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) said.append(buf, size_t(n));
        if (said.size() > (1u << 20)) said.erase(0, said.size() - (1u << 19));
        size_t e = said.rfind(" estimate ");
        if (e == std::string::npos) return;
        size_t from = said.find_last_of("\r\n", e);
        long states;
        int estimate;
        if (std::sscanf(said.c_str() + (from == std::string::npos ? 0 : from + 1), "%ld states %*s estimate %d",
                        &states, &estimate) == 2) {
            std::lock_guard<std::mutex> g(lock_);
            status_.states = states;
            status_.bestDistance = estimate;
        }
    };
    int wstatus = 0;
    bool cancelled = false;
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
            }
            waitpid(pid, &wstatus, 0);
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
        if (master >= 0) close(master);
        close(outFd);
        unlink(outPath);
        unlink(keysTmp.c_str());
        finish(s);
        waitpid(pid, &wstatus, 0);
        closeWatch();
        return;
    }
    closeWatch();

    // What the solver said about its effort.
    drain();
    if (master >= 0) close(master);
    lseek(outFd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(outFd, buf, sizeof buf)) > 0 && said.size() < 65536) said.append(buf, size_t(n));
    close(outFd);
    unlink(outPath);

    // The solver's closing line, in either of the forms it has printed:
    // "solved: N states expanded, S steps, T s" or "solved in S steps: N
    // states, T s ..."; "no solution: ..." and "stopped: ..." end with
    // "N states, T s" or "N states expanded, M seen, T s".
    long states = -1, steps = 0;
    double secs = s.seconds;
    size_t at;
    auto effort = [&](size_t from) {
        for (size_t i = from; i < said.size() && said[i] != '\n'; i++) {
            long n;
            double t;
            size_t seen;
            const char* c = said.c_str() + i;
            if (std::sscanf(c, "%ld states expanded, %zu seen, %lf s", &n, &seen, &t) == 3 ||
                std::sscanf(c, "%ld states, %lf s", &n, &t) == 2) {
                if (i == from || !std::isdigit(static_cast<unsigned char>(said[i - 1]))) {
                    states = n;
                    secs = t;
                    return true;
                }
            }
        }
        return false;
    };
    bool solvedLine = false;
    if ((at = said.find("solved:")) != std::string::npos)
        solvedLine = std::sscanf(said.c_str() + at, "solved: %ld states expanded, %ld steps, %lf s", &states,
                                 &steps, &secs) == 3;
    else if ((at = said.find("solved in ")) != std::string::npos)
        solvedLine = std::sscanf(said.c_str() + at, "solved in %ld steps:", &steps) == 1 && effort(at);
    char m[200];
    std::string wrong;
    // The answer is played with the world before it is believed: a solver
    // that prints nonsense or writes a script that does not finish the
    // level has failed, and the old solution stays.
    if (solvedLine && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) {
        long replayed = replaySolution(req.levelPath, keysTmp, &wrong);
        if (replayed < 0) {
            solvedLine = false;
        } else {
            steps = replayed;
            if (states < 0) states = -1;
        }
    }
    if (solvedLine && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0 &&
               std::rename(keysTmp.c_str(), req.keysPath.c_str()) == 0) {
        s.state = SearchStatus::Solved;
        s.states = states;
        s.steps = steps;
        s.keysPath = req.keysPath;
        s.message = "solved in " + std::to_string(steps) + " steps";
    } else if (!wrong.empty()) {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::Failed;
        s.message = "the search failed: " + wrong;
    } else if ((at = said.find("every state was tried")) != std::string::npos && effort(at)) {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::GaveUp;
        s.states = states;
        std::snprintf(m, sizeof m, "no solution: every reachable state was tried (%ld states, %.0f s)", states,
                      secs);
        s.message = m;
    } else if (((at = said.find("no solution:")) != std::string::npos ||
                (at = said.find("stopped:")) != std::string::npos) &&
               effort(at)) {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::GaveUp;
        s.states = states;
        std::snprintf(m, sizeof m, "gave up after %.0f s and %ld states: not proof it is impossible", secs,
                      states);
        s.message = m;
    } else {
        unlink(keysTmp.c_str());
        s.state = SearchStatus::Failed;
        // Its last line says why.
        std::string last = said;
        while (!last.empty() && (last.back() == '\n' || last.back() == '\r' || last.back() == ' ')) last.pop_back();
        size_t cut = last.find_last_of("\r\n");
        if (cut != std::string::npos) last.erase(0, cut + 1);
        s.message = "the search failed" + (last.empty() ? std::string() : ": " + last);
    }
    finish(s);
}
