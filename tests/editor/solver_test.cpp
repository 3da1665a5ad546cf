// The background search: a solution, a give-up, a cancel, and the window's
// frame loop running beside it (the ThreadSanitizer build runs these too).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "editor/app.h"
#include "editor/model.h"
#include "editor/solver.h"
#include "world/replay.h"
#include "tests/editor/busy_cave.h"

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char d[] = "/tmp/gd-editor-solve-test-XXXXXX";
        path = mkdtemp(d);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

std::string writeLevel(const std::string& dir, const LevelDoc& d) {
    std::string p = dir + "/level.dat", err;
    EXPECT_EQ(writeTextFile(p, formatLevel(d), &err), 0) << err;
    return p;
}

SearchStatus waitFor(SolverJob& job, double seconds) {
    auto t0 = std::chrono::steady_clock::now();
    while (job.running() &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return job.status();
}

SolveRequest request(const std::string& dir, const std::string& level, double budget) {
    SolveRequest r;
    r.levelPath = level;
    r.keysPath = dir + "/level.keys";
    r.solverExe = GDPLAY_EXE;
    r.budgetSeconds = budget;
    return r;
}

TEST(EditorSolver, FindsASolutionAndSavesItsKeyScript) {
    TempDir t;
    LevelDoc d;
    d.grid[1][4] = '0';
    d.target = 1;
    std::string level = writeLevel(t.path, d);
    SolverJob job;
    job.start(request(t.path, level, 20));
    SearchStatus s = waitFor(job, 30);
    ASSERT_EQ(s.state, SearchStatus::Solved) << s.message;
    EXPECT_GT(s.steps, 0);
    EXPECT_GT(s.states, 0);
    // The script plays the level to its end with the game's rules.
    KeyScript script;
    std::string err;
    ASSERT_EQ(loadKeyScript(s.keysPath.c_str(), &script, &err), 0) << err;
    PlaySession play;
    beginPlay(&play, level.c_str());
    EXPECT_EQ(runKeyScript(&play, script).outcome, PLAY_COMPLETED);
    endPlay(&play);
}

TEST(EditorSolver, GivingUpSaysAfterHowLongAndHowManyStates) {
    // A crystal sealed in hard walls: it counts, but cannot be had. In an
    // empty cave every state is soon tried; with crates the time runs out.
    struct Case {
        const char* what;
        bool crates;
        double budget;
        const char* says;
    } cases[] = {
        {"all tried", false, 20, "every reachable state was tried"},
        {"time up", true, 1, "not proof it is impossible"},
    };
    for (const Case& c : cases) {
        TempDir t;
        LevelDoc d = busyCave();
        if (!c.crates)
            for (auto& row : d.grid)
                for (char& ch : row)
                    if (ch == 'J') ch = ' ';
        SolverJob job;
        job.start(request(t.path, writeLevel(t.path, d), c.budget));
        SearchStatus s = waitFor(job, 30);
        ASSERT_EQ(s.state, SearchStatus::GaveUp) << c.what << ": " << s.message;
        EXPECT_GT(s.states, 0) << c.what;
        EXPECT_NE(s.message.find(c.says), std::string::npos) << c.what << ": " << s.message;
        EXPECT_NE(s.message.find(std::to_string(s.states) + " states"), std::string::npos) << s.message;
        EXPECT_NE(s.message.find(" s"), std::string::npos) << s.message;
        EXPECT_EQ(access((t.path + "/level.keys").c_str(), F_OK), -1) << c.what;
    }
}

TEST(EditorSolver, AMissingSolverIsAFailureNotASolution) {
    TempDir t;
    SolveRequest r = request(t.path, writeLevel(t.path, LevelDoc()), 5);
    r.solverExe = t.path + "/no-such-program";
    SolverJob job;
    job.start(r);
    EXPECT_EQ(waitFor(job, 10).state, SearchStatus::Failed);
}

TEST(EditorSolver, ReadsEitherFormOfTheSolversClosingLine) {
    struct Case {
        const char* line;
        int code;
        SearchStatus::State state;
        long states, steps;
        const char* says;
    } cases[] = {
        // The steps are those the world takes to play the answer.
        {"solved: 79 states expanded, 1310 steps, 0.0 s", 0, SearchStatus::Solved, 79, 1, "solved in 1 steps"},
        {"solved in 640 steps: 1234 states, 0.3 s, 4000 states/s, 2 MB", 0, SearchStatus::Solved, 1234, 1,
         "solved in 1 steps"},
        {"no solution: 43776 states expanded, 56444 seen, 3.0 s", 1, SearchStatus::GaveUp, 43776, 0,
         "not proof"},
        {"no solution: every state was tried: 812 states, 0.2 s, 4000 states/s, 1 MB", 1, SearchStatus::GaveUp,
         812, 0, "every reachable state was tried"},
        {"stopped: out of time: 99000 states, 60.0 s, 1650 states/s, 300 MB", 1, SearchStatus::GaveUp, 99000, 0,
         "after 60 s and 99000 states"},
        {"solve: cannot load x.dat", 2, SearchStatus::Failed, -1, 0, "cannot load"},
        {"solved: 79 states expanded, 1310 steps, 0.0 s", 2, SearchStatus::Failed, -1, 0, "failed"},
    };
    for (const Case& c : cases) {
        TempDir t;
        std::string fake = t.path + "/fake-solver";
        {
            std::ofstream f(fake);
            f << "#!/bin/sh\nprintf 'R 20\\n' > \"$4\"\necho '" << c.line << "'\nexit " << c.code << "\n";
        }
        chmod(fake.c_str(), 0755);
        LevelDoc d;
        // "R 20" takes the crystal beside the start in its first step.
        d.grid[1][1] = ' ';
        d.grid[13][1] = 'S';
        d.grid[13][2] = '0';
        SolveRequest r = request(t.path, writeLevel(t.path, d), 5);
        r.solverExe = fake;
        SolverJob job;
        job.start(r);
        SearchStatus s = waitFor(job, 10);
        EXPECT_EQ(s.state, c.state) << c.line << ": " << s.message;
        EXPECT_EQ(s.states, c.states) << c.line;
        EXPECT_EQ(s.steps, c.steps) << c.line;
        EXPECT_NE(s.message.find(c.says), std::string::npos) << c.line << ": " << s.message;
        // Only a solution leaves a key script.
        EXPECT_EQ(access(r.keysPath.c_str(), F_OK) == 0, c.state == SearchStatus::Solved) << c.line;
    }
}

TEST(EditorThreads, ProgressShowsAndCancelStopsTheSearchWithin100ms) {
    TempDir t;
    SolverJob job;
    job.start(request(t.path, writeLevel(t.path, busyCave()), 120));
    // The search reports its progress about once a second as it goes.
    SearchStatus live;
    for (int i = 0; i < 400 && live.states <= 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        live = job.status();
    }
    ASSERT_TRUE(job.running());
    EXPECT_GT(live.states, 0);
    EXPECT_GE(live.bestDistance, 0);
    EXPECT_GT(live.seconds, 0);
    auto t0 = std::chrono::steady_clock::now();
    job.cancel();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 100.0);
    EXPECT_FALSE(job.running());
    EXPECT_EQ(job.status().state, SearchStatus::Cancelled);
}

TEST(EditorThreads, FramesRunWhileTheSolverSearches) {
    TempDir t;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(t.path.c_str()), 0);
    {
        EditorApp app;
        ASSERT_EQ(app.start(""), 0);
        app.editor().reset(busyCave());
        app.startSolve();
        ASSERT_TRUE(app.solver().running());
        // Editing goes on; each change restarts the search on the new level.
        for (int i = 0; i < 60; i++) {
            if (i % 10 == 0) app.editor().paint(3 + i / 10, 12, '-');
            app.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(app.solver().running());
        app.solver().cancel();
        app.shutDown();
    }
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
