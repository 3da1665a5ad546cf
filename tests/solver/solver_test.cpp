// The solver finds key scripts from scratch, and what it finds completes the
// level when replayed exactly as gdplay run plays it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "levelkit/bound.h"
#include "levelkit/levelkit.h"
#include "levelkit/reach.h"
#include "core/cellanim.h"
#include "world/replay.h"

namespace {

const std::string FIXTURES = std::string(GD_SOURCE_DIR) + "/tests/solver/fixtures/";
const std::string LEVELS = std::string(GD_SOURCE_DIR) + "/assets/data/level/";
const std::string CELLS = std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt";

PlayResult replay(const std::string& level, const KeyScript& keys) {
    PlaySession s;
    beginPlay(&s, level.c_str());
    PlayResult r = runKeyScript(&s, keys);
    endPlay(&s);
    return r;
}

KeyScript script(const char* text) {
    KeyScript k;
    std::string err;
    EXPECT_EQ(parseKeyScript(text, &k, &err), 0) << err;
    return k;
}

// A monster follows the player down a corridor to the crystal: any pause on
// the way lets it catch up, so only an unbroken run gets there. A search
// that could only stop after every cell never found it.
TEST(Solver, KeepsRunningWhenAPauseKills) {
    const std::string level = FIXTURES + "run_for_it.dat";
    ASSERT_EQ(replay(level, script("R 20 - 10 R 20 - 10 R 20 - 10 R 20 - 10 R 20 - 10 R 20")).outcome,
              PLAY_DIED);
    for (bool shortest : {false, true}) {
        SolveOptions opt;
        opt.shortest = shortest;
        SolveResult r = solveLevel(level, opt);
        ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
        if (shortest) {
            EXPECT_EQ(r.steps, 101);  // one unbroken run
        }
        PlayResult p = replay(level, r.keys);
        EXPECT_EQ(p.outcome, PLAY_COMPLETED);
        EXPECT_EQ(p.step, r.steps);
    }
}

// Shipped levels that take well under a second, one of each kind.
TEST(Solver, SolvesQuickShippedLevelsFromScratch) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    for (const char* name : {"easy01", "easy05", "medium06", "hard09", "pack3_03"}) {
        SCOPED_TRACE(name);
        const std::string level = LEVELS + name + ".dat";
        SolveResult r = solveLevel(level, SolveOptions());
        ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
        PlayResult p = replay(level, r.keys);
        EXPECT_EQ(p.outcome, PLAY_COMPLETED) << formatKeyScript(r.keys);
        EXPECT_EQ(p.step, r.steps);
    }
}

// One thread on a level whose nearest crystals lead the estimate into dead
// ends: preferring states that bring the player somewhere new finds the
// way out well inside a memory bound that the plain greedy search filled
// without an answer.
TEST(Solver, OneThreadLeavesDeadEnds) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    const std::string level = LEVELS + "hard03.dat";
    SolveOptions opt;
    opt.threads = 1;
    opt.memoryMB = 16;
    SolveResult r = solveLevel(level, opt);
    ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
    PlayResult p = replay(level, r.keys);
    EXPECT_EQ(p.outcome, PLAY_COMPLETED);
    EXPECT_EQ(p.step, r.steps);
}

// Every way a search ends without an answer says so.
TEST(Solver, EndsWithoutAnAnswerClearly) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    std::atomic<bool> cancelled{true};
    struct Case {
        std::string level;
        SolveOptions opt;
        SolveStatus status;
        const char* says;
    };
    SolveOptions cancel, memory, time;
    cancel.cancel = &cancelled;
    memory.memoryMB = 0;
    time.seconds = 0.2;
    const Case cases[] = {
        {FIXTURES + "missing.dat", SolveOptions(), SolveStatus::NotRead, "could not be read"},
        {FIXTURES + "sealed_off.dat", SolveOptions(), SolveStatus::NoSolution, "every state"},
        {LEVELS + "hard12.dat", cancel, SolveStatus::Cancelled, "cancelled"},
        {LEVELS + "hard12.dat", memory, SolveStatus::OutOfMemory, "memory bound"},
        {LEVELS + "hard12.dat", time, SolveStatus::TimeUp, "out of time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SolveResult r = solveLevel(c.level, c.opt);
        EXPECT_EQ(r.status, c.status) << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_TRUE(r.keys.spans.empty());
    }
}

// Each search finds other levels easy, so every thread count from three up
// runs all five, and one or two threads the four that solve every shipped
// level between them (fewer threads take turns between several); below six
// threads no search runs twice, so each runs on one thread and takes the
// same path every time.
TEST(Solver, EveryThreadCountRunsEverySearch) {
    EXPECT_EQ(portfolio(1), (std::vector<std::vector<int>>{{3, 1, 0, 4}}));
    EXPECT_EQ(portfolio(2), (std::vector<std::vector<int>>{{3, 4}, {1, 0}}));
    for (int threads = 3; threads <= 16; threads++) {
        SCOPED_TRACE(threads);
        const auto lanes = portfolio(threads);
        ASSERT_EQ(int(lanes.size()), threads);
        std::vector<int> runs(size_t(strategyCount()), 0);
        for (const auto& lane : lanes) {
            EXPECT_FALSE(lane.empty());
            for (int k : lane) runs[size_t(k)]++;
        }
        for (int k = 0; k < 5; k++) EXPECT_GE(runs[size_t(k)], 1) << "search " << k;
        if (threads < 6) {
            for (int k = 0; k < 5; k++) EXPECT_EQ(runs[size_t(k)], 1) << "search " << k;
        }
    }
}

// The first search alone takes long on pack2_09 (it digs on where another
// search walks straight there in a few hundred states); two threads must
// find it at once, as all cores do.
TEST(Solver, TwoThreadsFindWhatAllCoresFind) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    const std::string level = LEVELS + "pack2_09.dat";
    SolveOptions opt;
    opt.threads = 2;
    opt.seconds = 900;  // only so that a broken search cannot hang the run
    SolveResult r = solveLevel(level, opt);
    ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
    EXPECT_LT(r.last.expanded, 20000) << r.message;
    PlayResult p = replay(level, r.keys);
    EXPECT_EQ(p.outcome, PLAY_COMPLETED);
    EXPECT_EQ(p.step, r.steps);
}

// Crystals the player can no longer get at never count, but the count
// must never fall below the target on the way of a known answer: every
// stored solution is played, and at every step the level must still look
// winnable. The shipped levels hold every kind of object: bombs, pads,
// pistons, turning caves and monsters worth crystals.
TEST(Solver, SealedCrystalsCutNoStoredSolution) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    // The shipped levels' solutions, and the test caves' own beside them.
    std::vector<std::pair<std::string, std::string>> known;  // level, keys
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(GD_SOURCE_DIR) + "/assets/solutions/"))
        if (e.path().extension() == ".keys")
            known.push_back({LEVELS + e.path().stem().string() + ".dat", e.path()});
    for (const auto& e : std::filesystem::directory_iterator(FIXTURES))
        if (e.path().extension() == ".keys")
            known.push_back({FIXTURES + e.path().stem().string() + ".dat", e.path()});
    int levels = 0;
    for (const auto& [level, path] : known) {
        SCOPED_TRACE(level);
        KeyScript keys;
        std::string err;
        ASSERT_EQ(loadKeyScript(path.c_str(), &keys, &err), 0) << err;
        PlaySession s;
        ASSERT_EQ(beginPlay(&s, level.c_str()), 0);
        Reach r;
        std::vector<int> bounds;  // the fewest-steps bound at every step
        long i = 0;
        for (long n = keys.totalSteps(); i < n && playOutcome(&s) == PLAY_UNFINISHED; i++) {
            analyseReach(*s.level, *s.player, s.state.crystalsCollected, r);
            ASSERT_GE(r.available, s.level->crystalTarget) << "at step " << i << "\n" << renderGrid(&s);
            bounds.push_back(fewestStepsLeft(*s.level, *s.player, s.state.crystalsCollected));
            playStep(&s, keys.keysAt(i));
        }
        EXPECT_EQ(playOutcome(&s), PLAY_COMPLETED);
        // The bound of the fewest-steps search never claims more steps
        // than this answer still took.
        for (long k = 0; k < long(bounds.size()); k++) ASSERT_LE(bounds[k], i - k) << "at step " << k;
        endPlay(&s);
        levels++;
    }
    EXPECT_GT(levels, 0);
}

// A crystal walled in where nothing can ever reach it, under a soil cave
// that offers more ways to dig than a small memory bound holds: the search
// must see at once that no state can be completed.
TEST(Solver, SealedCrystalEndsTheSearchAtOnce) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    SolveOptions opt;
    opt.threads = 1;
    opt.memoryMB = 16;
    SolveResult r = solveLevel(FIXTURES + "sealed_dig.dat", opt);
    EXPECT_EQ(r.status, SolveStatus::NoSolution) << r.message;
    EXPECT_LT(r.last.expanded, 10) << r.message;
}

// A seed only turns into a crystal when something falls onto it or a blast
// strikes it. One under a wall, or in a cave where nothing can fall, is no
// crystal to be had, and a search with nothing else to hope for ends at
// once instead of digging out the whole cave.
TEST(Solver, SeedNothingCanStrikeIsNoCrystal) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    PlaySession s;
    ASSERT_EQ(beginPlay(&s, (FIXTURES + "seed_under_wall.dat").c_str()), 0);
    Reach reach;
    analyseReach(*s.level, *s.player, 0, reach);
    EXPECT_FALSE(reach.usable[4 * GRID_COLS + 4]);  // a wall above it
    EXPECT_TRUE(reach.usable[4 * GRID_COLS + 12]);  // the rock falls on it once the soil goes
    EXPECT_EQ(reach.available, 1);
    endPlay(&s);

    SolveOptions opt;
    opt.threads = 1;
    opt.memoryMB = 16;
    SolveResult r = solveLevel(FIXTURES + "nothing_falls.dat", opt);
    EXPECT_EQ(r.status, SolveStatus::NoSolution) << r.message;
    EXPECT_LT(r.last.expanded, 10) << r.message;
}

// Caves where rocks must go to their seeds in one order: a wrong delivery
// leaves a seed that nothing can land on any more (a rock that cannot pass
// an open shaft, a plug that nothing can break, a rock stuck for good), or
// a rock stuck for good walls a crystal off. The state must be seen as
// hopeless at once, and the right order not.
TEST(Solver, WrongDeliveryOrderIsHopeless) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    struct Case {
        const char* level;
        const char* keys;
        int available;
    };
    const Case cases[] = {
        // The near plug broken first: the rock in the tunnel falls into the
        // near shaft and never reaches the far one.
        {"far_shaft_first", "R 80 D 20 R 20 L 20 - 100", 1},
        {"far_shaft_first", "D 40 R 160 L 80 U 20 R 20 L 20 - 100", 2},
        // The rock pushed the easy way rests on the plug for good: nothing
        // can land on the plug, and no rock is left for the far seed.
        {"sealed_plug", "R 100 - 40", 0},
        {"sealed_plug", "U 20 R 60 D 20 L 60 - 40", 2},
        // Digging straight on drops the near plug's rock: the tunnel rock
        // can no longer cross its shaft, and the one rock left above can
        // serve only one of the other two.
        {"greedy_grave", "R 60 - 400", 5},
        {"greedy_grave", "L 60 D 100 R 260 - 100", 6},
        // Pushed into the end of the corridor the rock can never be pushed
        // back: it walls off the way up to the crystal for good.
        {"wedged", "R 120", 0},
        {"wedged", "R 60", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ": " + c.keys);
        PlaySession s;
        ASSERT_EQ(beginPlay(&s, (FIXTURES + c.level + ".dat").c_str()), 0);
        EXPECT_EQ(runKeyScript(&s, script(c.keys)).outcome, PLAY_UNFINISHED);
        Reach reach;
        analyseReach(*s.level, *s.player, s.state.crystalsCollected, reach);
        EXPECT_EQ(reach.available, c.available) << renderGrid(&s);
        endPlay(&s);
    }
}

// The same caves from scratch on two threads, within a budget of states.
// Without seeing the wrong orders as hopeless the search spent over 8000
// states in the dead ends of the full-size one.
TEST(Solver, SolvesOrderDependentCaves) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    struct Case {
        const char* level;
        long states;
    };
    const Case cases[] = {{"far_shaft_first", 1000}, {"sealed_plug", 1000}, {"greedy_grave", 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string level = FIXTURES + c.level + ".dat";
        SolveOptions opt;
        opt.threads = 2;
        opt.seconds = 900;  // only so that a broken search cannot hang the run
        SolveResult r = solveLevel(level, opt);
        ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
        EXPECT_LT(r.last.expanded, c.states) << r.message;
        PlayResult p = replay(level, r.keys);
        EXPECT_EQ(p.outcome, PLAY_COMPLETED);
        EXPECT_EQ(p.step, r.steps);
    }
}

// Only the player or a blast sets a gravity switch off. A cave whose
// switch neither can reach never turns, so a seed under a wall there is no
// crystal; with the switch at hand the cave may turn and drop it.
TEST(Solver, SwitchNothingCanReachTurnsNothing) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    for (const auto& [level, available] :
         {std::pair{"switch_walled_in", 0}, std::pair{"switch_at_hand", 1}}) {
        SCOPED_TRACE(level);
        PlaySession s;
        ASSERT_EQ(beginPlay(&s, (FIXTURES + level + ".dat").c_str()), 0);
        Reach reach;
        analyseReach(*s.level, *s.player, 0, reach);
        EXPECT_EQ(reach.available, available);
        endPlay(&s);
    }
}

// A crystal walled in under a bomb still counts while the bomb can blast
// its way in, and is written off once the bomb has gone off elsewhere.
TEST(Solver, BombCanStillOpenASealedCrystal) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    const std::string level = FIXTURES + "blast_open.dat";
    SolveOptions opt;
    opt.threads = 1;
    SolveResult r = solveLevel(level, opt);
    ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
    EXPECT_EQ(replay(level, r.keys).outcome, PLAY_COMPLETED);

    // Push the bomb away under the other rock and drop the rock on it.
    PlaySession s;
    ASSERT_EQ(beginPlay(&s, level.c_str()), 0);
    Reach reach;
    analyseReach(*s.level, *s.player, 0, reach);
    EXPECT_EQ(reach.available, 1);
    PlayResult p = runKeyScript(&s, script("D 60\nR 200\nU 20\nR 20\nL 20\n- 50\n"));
    EXPECT_EQ(p.outcome, PLAY_UNFINISHED);
    analyseReach(*s.level, *s.player, 0, reach);
    EXPECT_EQ(reach.available, 0) << renderGrid(&s);
    endPlay(&s);
}

}  // namespace

namespace {

// The crystal lies behind a wall that only a bomb can open, and a rock must
// be dug loose onto the bomb first. Nothing about the player's cell is new
// when the rock falls, so a search that only counts new cells spends the
// memory bound on ways of digging the room; counting what changed in the
// cave takes the rock's fall first.
TEST(Solver, WorldNoveltySeesTheBlast) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    const std::string level = FIXTURES + "blast_first.dat";
    int searched = 0;
    bool cellOnly = false;  // one search by the player's cell alone is enough to compare
    for (int i = 0; i < strategyCount(); i++) {
        const std::string name = strategyName(i);
        SCOPED_TRACE(name);
        const bool world = name.find("world novelty") != std::string::npos;
        if (!world && (cellOnly || name.find("novelty") == std::string::npos)) continue;
        cellOnly = cellOnly || !world;
        SolveOptions opt;
        opt.threads = 1;
        opt.memoryMB = 4;
        opt.strategy = i;
        SolveResult r = solveLevel(level, opt);
        if (!world) {
            EXPECT_EQ(r.status, SolveStatus::OutOfMemory) << r.message;
            continue;
        }
        searched++;
        ASSERT_EQ(r.status, SolveStatus::Solved) << r.message;
        PlayResult p = replay(level, r.keys);
        EXPECT_EQ(p.outcome, PLAY_COMPLETED);
        EXPECT_EQ(p.step, r.steps);
    }
    EXPECT_GT(searched, 0);
}

}  // namespace

namespace {

// The search's moves follow a stored solution they can express to the end,
// and name the span they cannot: a wait of 7 steps while a monster walks
// its loop puts every later state out of step with anything the search's
// waits and walks make.
TEST(Solver, FollowsStoredSolutionsAndNamesWhatItCannot) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    KeyScript stored;
    std::string err;
    ASSERT_EQ(
        loadKeyScript((std::string(GD_SOURCE_DIR) + "/assets/solutions/easy01.keys").c_str(), &stored, &err),
        0)
        << err;
    FollowReport r = followSolution(LEVELS + "easy01.dat", stored);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.toEnd);
    EXPECT_TRUE(r.gaps.empty()) << describeFollow(r);
    EXPECT_EQ(r.reached, r.total);

    const std::string level = FIXTURES + "odd_wait.dat";
    EXPECT_TRUE(followSolution(level, script("R 80 L 100")).gaps.empty());
    for (long bridge : {3000L, 0L}) {
        SCOPED_TRACE(bridge);
        FollowOptions opt;
        opt.bridgeStates = bridge;
        r = followSolution(level, script("- 7 R 80 L 100"), opt);
        ASSERT_EQ(r.gaps.size(), 1u) << describeFollow(r);
        EXPECT_EQ(r.gaps[0].from, 0);
        EXPECT_NE(r.gaps[0].note.find("wait of 7 steps"), std::string::npos) << r.gaps[0].note;
        EXPECT_EQ(r.gaps[0].keys, "- 7, R 80, L 81");
        // Off the path the search still completes the level; without
        // looking there it is stuck at the start.
        EXPECT_EQ(r.toEnd, bridge > 0);
        EXPECT_EQ(r.gaps[0].to, bridge > 0 ? r.total : -1);
    }
    EXPECT_EQ(followSolution(level, script("R 20")).error, "the stored solution does not complete the level");
}

}  // namespace

#include "levelkit/probe.h"

namespace {

// Walks through a world at rest are applied without stepping the world,
// and with monsters about only the player and the monsters are stepped
// while nothing they pass can matter to an object: every child the search
// makes must come out exactly as when each walk and wait is played step by
// step, byte for byte. The first few hundred states of levels with rocks,
// crystals and soil, boxed-in and roaming monsters, breadth first.
TEST(Solver, DirectWalksMatchPlayedWalks) {
    ASSERT_EQ(readCellAnimations(CELLS.c_str()), 0) << CELLS;
    for (const char* name :
         {"easy01", "easy05", "medium11", "hard04", "pack3_08", "hard12", "pack1_07", "pack1_10"}) {
        for (bool soil : {false, true}) {
            SCOPED_TRACE(std::string(name) + (soil ? " soil walks" : ""));
            MoveProbe direct, played;
            ASSERT_EQ(direct.load(LEVELS + name + ".dat", soil), 0);
            ASSERT_EQ(played.load(LEVELS + name + ".dat", soil), 0);
            played.setDirectWalks(false);
            std::vector<std::pair<std::string, bool>> todo{{direct.start(), false}};
            long children = 0;
            for (size_t i = 0; i < todo.size() && i < 120; i++) {
                const auto a = direct.next(todo[i].first, todo[i].second);
                const auto b = played.next(todo[i].first, todo[i].second);
                ASSERT_EQ(a.size(), b.size()) << "state " << i;
                for (size_t k = 0; k < a.size(); k++) {
                    ASSERT_EQ(formatKeyScript(KeyScript{a[k].moves}), formatKeyScript(KeyScript{b[k].moves}));
                    ASSERT_EQ(a[k].done, b[k].done);
                    ASSERT_EQ(a[k].hash, b[k].hash) << formatKeyScript(KeyScript{a[k].moves});
                    ASSERT_TRUE(a[k].state == b[k].state) << formatKeyScript(KeyScript{a[k].moves});
                    if (!a[k].done && todo.size() < 2000)
                        todo.push_back({a[k].state, !a[k].moves.empty() && a[k].moves.back().keys == 0});
                }
                children += long(a.size());
            }
            EXPECT_GT(children, 100);
        }
    }
}

}  // namespace
