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
#include "levelkit/solveproto.h"
#include "world/replay.h"
#include "tests/editor/busy_cave.h"

namespace {

// The tests declare this before their SolverJob. Locals are destroyed in reverse order, so the job
// ends before its folder is deleted.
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

// Polls every 5 ms and returns whatever the status is when the job ends or the time is up. A
// timeout therefore appears as an unexpected state in the caller's check.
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
    // The crystal is on the start's own row with open floor between, so a solution is found
    // quickly.
    d.grid[1][4] = '0';
    d.target = 1;
    std::string level = writeLevel(t.path, d);
    SolverJob job;
    job.start(request(t.path, level, 20));
    // The wait is longer than the 20 second budget, so the search's own limit would end it first
    // and the status would say why.
    SearchStatus s = waitFor(job, 30);
    ASSERT_EQ(s.state, SearchStatus::Solved) << s.message;
    EXPECT_GT(s.steps, 0);
    EXPECT_GT(s.states, 0);
    // The script plays the level to its end with the game's rules.
    KeyScript script;
    std::string err;
    ASSERT_EQ(loadKeyScript(s.keysPath.c_str(), &script, &err), 0) << err;
    PlaySession play;
    // The saved script is replayed on a fresh session, so the result does not rest on the solver's
    // own word.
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
        // Both cases share the sealed crystal. Removing the crates leaves few enough states to try
        // them all, and keeping them makes the 1 second budget run out first.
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
        // The count in the message must be the one in the status, so the two cannot tell the user
        // different things.
        EXPECT_NE(s.message.find(std::to_string(s.states) + " states"), std::string::npos) << s.message;
        EXPECT_NE(s.message.find(" s"), std::string::npos) << s.message;
        // A search that gives up must not leave a key script behind that could pass for a
        // solution.
        EXPECT_EQ(access((t.path + "/level.keys").c_str(), F_OK), -1) << c.what;
    }
}

TEST(EditorSolver, AMissingSolverIsAFailureNotASolution) {
    TempDir t;
    SolveRequest r = request(t.path, writeLevel(t.path, LevelDoc()), 5);
    // The level itself is valid, so the only cause of failure is that the program cannot be run.
    r.solverExe = t.path + "/no-such-program";
    SolverJob job;
    job.start(r);
    EXPECT_EQ(waitFor(job, 10).state, SearchStatus::Failed);
}

// The editor takes the solver's result from its protocol line alone: the
// state, the figures and whether a key script is kept.
TEST(EditorSolver, TakesTheResultFromTheProtocolLine) {
    struct Case {
        const char* says;  // what the fake solver prints (to its output, or >&2)
        int code;
        SearchStatus::State state;
        long states, steps;
        const char* message;
    } cases[] = {
        // The steps are those the world takes to play the answer.
        {"gdsolve 1 result status=solved steps=1310 states=79 seconds=0.0 message=solved", 0,
         SearchStatus::Solved, 79, 1, "solved in 1 steps"},
        {"gdsolve 1 result status=no-solution steps=0 states=812 seconds=0.2 message=x", 1,
         SearchStatus::GaveUp, 812, 0, "every reachable state was tried"},
        {"gdsolve 1 result status=time-up steps=0 states=99000 seconds=60 message=x", 1, SearchStatus::GaveUp,
         99000, 0, "after 60 s and 99000 states"},
        {"gdsolve 1 result status=out-of-memory steps=0 states=5 seconds=1 message=x", 1,
         SearchStatus::GaveUp, 5, 0, "not proof"},
        {"solve: cannot load x.dat' >&2 echo '", 2, SearchStatus::Failed, -1, 0, "cannot load"},
        {"gdsolve 1 result status=solved steps=1310 states=79 seconds=0.0 message=solved", 2,
         SearchStatus::Failed, -1, 0, "failed"},
        // Prose, or another version, is no result.
        {"solved: 79 states expanded, 1310 steps, 0.0 s", 0, SearchStatus::Failed, -1, 0, "failed"},
        {"gdsolve 2 result status=solved steps=1310 states=79 seconds=0.0 message=solved", 0,
         SearchStatus::Failed, -1, 0, "failed"},
    };
    for (const Case& c : cases) {
        TempDir t;
        std::string fake = t.path + "/fake-solver";
        {
            std::ofstream f(fake);
            f << "#!/bin/sh\nprintf 'R 20\\n' > \"$4\"\necho '" << c.says << "'\nexit " << c.code << "\n";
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
        EXPECT_EQ(s.state, c.state) << c.says << ": " << s.message;
        EXPECT_EQ(s.states, c.states) << c.says;
        EXPECT_EQ(s.steps, c.steps) << c.says;
        EXPECT_NE(s.message.find(c.message), std::string::npos) << c.says << ": " << s.message;
        // Only a solution leaves a key script.
        EXPECT_EQ(access(r.keysPath.c_str(), F_OK) == 0, c.state == SearchStatus::Solved) << c.says;
    }
}

TEST(EditorThreads, ProgressShowsAndCancelStopsTheSearchWithin100ms) {
    TempDir t;
    SolverJob job;
    job.start(request(t.path, writeLevel(t.path, busyCave()), 120));
    // The search reports its progress about once a second as it goes.
    SearchStatus live;
    // Waits up to 400 times 10 ms, 4 seconds in all, and stops at the first report with a state
    // count.
    for (int i = 0; i < 400 && live.states <= 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        live = job.status();
    }
    // The search must still be going here, or the cancel below would have nothing to stop.
    ASSERT_TRUE(job.running());
    EXPECT_GT(live.states, 0);
    EXPECT_GE(live.bestDistance, 0);
    EXPECT_GT(live.seconds, 0);
    auto t0 = std::chrono::steady_clock::now();
    job.cancel();
    // The time is taken once cancel returns. The job must already have stopped by then, so cancel
    // has to wait for the search and not merely ask it to end.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 100.0);
    EXPECT_FALSE(job.running());
    EXPECT_EQ(job.status().state, SearchStatus::Cancelled);
}

TEST(EditorThreads, FramesRunWhileTheSolverSearches) {
    TempDir t;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The app works with relative paths, so it runs inside the temporary folder. The inner block
    // destroys it before the old folder is restored.
    ASSERT_EQ(chdir(t.path.c_str()), 0);
    {
        EditorApp app;
        ASSERT_EQ(app.start(""), 0);
        app.editor().reset(busyCave());
        app.startSolve();
        ASSERT_TRUE(app.solver().running());
        // Editing goes on; each change restarts the search on the new level.
        for (int i = 0; i < 60; i++) {
            // Paints on frames 0, 10, 20, 30, 40 and 50, in columns 3 to 8 of row 12. That row is
            // empty in this cave, so each paint is a real change and restarts the search.
            if (i % 10 == 0) app.editor().paint(3 + i / 10, 12, '-');
            app.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The frames take at least 0.6 seconds in all, and the search must have outlasted the
        // edits.
        EXPECT_TRUE(app.solver().running());
        app.solver().cancel();
        app.shutDown();
    }
    ASSERT_EQ(chdir(cwd), 0);
}

// Both ends of the solver's line protocol: what gdplay writes the editor
// reads back field for field; prose and other versions are not taken.
TEST(SolveProtocol, LinesRoundTripAndStrangersAreRefused) {
    SolveProgress p;
    p.expanded = 1234;
    p.seconds = 2.5;
    p.bestEstimate = 17;
    p.memoryBytes = size_t(3) << 30;
    SolveEvent e;
    ASSERT_TRUE(parseSolveLine(formatProgressLine(p) + "\n", &e));
    EXPECT_EQ(e.kind, SolveEvent::Progress);
    EXPECT_EQ(e.states, 1234);
    EXPECT_DOUBLE_EQ(e.seconds, 2.5);
    EXPECT_EQ(e.estimate, 17);
    EXPECT_EQ(e.memoryBytes, size_t(3) << 30);
    for (SolveStatus st : {SolveStatus::Solved, SolveStatus::NoSolution, SolveStatus::OutOfMemory,
                           SolveStatus::TimeUp, SolveStatus::Cancelled, SolveStatus::NotRead}) {
        SolveResult r;
        r.status = st;
        r.steps = 321;
        r.last.expanded = 99;
        r.last.seconds = 1.25;
        r.message = "ends here: a=b c=d\nsecond line";
        ASSERT_TRUE(parseSolveLine(formatResultLine(r), &e)) << formatResultLine(r);
        EXPECT_EQ(e.kind, SolveEvent::Result);
        EXPECT_EQ(e.status, st);
        EXPECT_EQ(e.steps, 321);
        EXPECT_EQ(e.states, 99);
        EXPECT_EQ(e.message, "ends here: a=b c=d second line");
    }
    const char* strangers[] = {
        "solved: 12 states expanded, 40 steps, 0.1 s",
        "gdsolve 2 progress states=1 seconds=1 estimate=1 memory=1",
        "gdsolve 1 result status=solved steps=4 states=1 seconds=1",
        "gdsolve 1 result status=won steps=4 states=1 seconds=1 message=x",
        "gdsolve 1 progress states=x seconds=1 estimate=1 memory=1",
        "",
    };
    for (const char* line : strangers) EXPECT_FALSE(parseSolveLine(line, &e)) << line;
}

TEST(SolveProtocol, GdplayTalksItOnItsOutput) {
    TempDir t;
    LevelDoc d;
    d.grid[1][4] = '0';
    d.target = 1;
    const std::string level = writeLevel(t.path, d), keys = t.path + "/out.keys", out = t.path + "/said.txt";
    const std::string cmd = std::string(GDPLAY_EXE) + " solve '" + level + "' --out '" + keys +
                            "' --budget 20 --threads 1 --protocol > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream said(out);
    std::string line, last;
    int lines = 0;
    SolveEvent e;
    while (std::getline(said, line)) {
        EXPECT_TRUE(parseSolveLine(line, &e)) << "not a protocol line: " << line;
        last = line;
        lines++;
    }
    ASSERT_GT(lines, 0);
    ASSERT_TRUE(parseSolveLine(last, &e));
    EXPECT_EQ(e.kind, SolveEvent::Result);
    EXPECT_EQ(e.status, SolveStatus::Solved);
    KeyScript script;
    std::string err;
    ASSERT_EQ(loadKeyScript(keys.c_str(), &script, &err), 0) << err;
    PlaySession s;
    beginPlay(&s, level.c_str());
    EXPECT_EQ(runKeyScript(&s, script).step, e.steps);
    endPlay(&s);
}

}  // namespace
