// Simulation steps per second on a busy level, against one plain pass over
// the 300 grid slots as the baseline; and one step of the busiest shipped
// level, per grid object and as a share of the 20 ms a step may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include "core/cellanim.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/replay.h"
#include "world/tick.h"

static const char* busyLevel() {
    return "Busy\n"
           "XXXXXXXXXXXXXXXXXXXX\n"
           "X*0*0*0*0*0*0*0*0*0X\n"
           "X0*0*0*0*0*0*0*0*0*X\n"
           "X  m   n    o   p  X\n"
           "XN        TT      NX\n"
           "X--B-E-O-#@#--J----X\n"
           "X        P         X\n"
           "X   %    %    %   &X\n"
           "XCCCCCCCC  CCCCCCCCX\n"
           "X 0  *  0  *  0  * X\n"
           "X m    o    n    p X\n"
           "X  *  *  *  *  *   X\n"
           "X                  X\n"
           "X   S              X\n"
           "XXXXXXXXXXXXXXXXXXXX\n"
           "TELEPORT 9 6 10 12\n"
           "CRYSTALS 999\n";
}

static std::string writeBusy() {
    std::string p = std::string(GD_BINARY_DIR) + "/bench_world_busy.dat";
    FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
        std::fputs(busyLevel(), f);
        std::fclose(f);
    }
    return p;
}

// Full game ticks (one 20 ms step each), restarting the level every 2000
// steps so the mechanics stay busy.
static void BM_GameStep(benchmark::State& state) {
    readCellAnimations((std::string(GD_SOURCE_DIR) + "/tests/fixtures/world/cells.txt").c_str());
    std::string path = writeBusy();
    PlaySession s;
    beginPlay(&s, path.c_str());
    WorldSnapshot* start = new WorldSnapshot();
    saveWorld(&s, start);
    long n = 0;
    const uint8_t keys[4] = {PLAY_RIGHT, PLAY_UP, PLAY_LEFT, PLAY_DOWN};
    for (auto _ : state) {
        playStep(&s, keys[(n / 37) & 3]);
        if (++n % 2000 == 0) restoreWorld(&s, *start);
    }
    state.SetItemsProcessed(state.iterations());
    delete start;
    endPlay(&s);
}
BENCHMARK(BM_GameStep);

// Snapshot and restore, as a solver would between tries.
static void BM_SnapshotRestore(benchmark::State& state) {
    std::string path = writeBusy();
    PlaySession s;
    beginPlay(&s, path.c_str());
    WorldSnapshot* snap = new WorldSnapshot();
    for (auto _ : state) {
        saveWorld(&s, snap);
        restoreWorld(&s, *snap);
    }
    delete snap;
    endPlay(&s);
}
BENCHMARK(BM_SnapshotRestore);

// Baseline: one plain pass over the 300 slots.
static void BM_PlainSlotPass(benchmark::State& state) {
    std::string path = writeBusy();
    PlaySession s;
    beginPlay(&s, path.c_str());
    for (auto _ : state) {
        int sum = 0;
        for (const GridSlot& g : s.level->grid) sum += g.object ? g.object->kind : g.reserved;
        benchmark::DoNotOptimize(sum);
    }
    endPlay(&s);
}
BENCHMARK(BM_PlainSlotPass);

static int objectsOf(const PlaySession& s) {
    int n = 0;
    for (const GridSlot& g : s.level->grid) n += g.object != nullptr;
    return n + (s.level->monsters ? s.level->monsters->monsterCount : 0);
}

// The shipped level with the most grid objects and monsters.
static std::string busiestShippedLevel(int* objects) {
    std::string dir = std::string(GD_SOURCE_DIR) + "/assets/data/level", best;
    *objects = -1;
    DIR* d = opendir(dir.c_str());
    if (!d) return best;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".dat") != 0 || name == "main.dat") continue;
        PlaySession s;
        beginPlay(&s, (dir + "/" + name).c_str());
        int n = objectsOf(s);
        if (n > *objects) *objects = n, best = dir + "/" + name;
        endPlay(&s);
    }
    closedir(d);
    return best;
}

// One step of the busiest shipped level with the player walking about.
static void BM_BusiestShippedLevelStep(benchmark::State& state) {
    std::string cells = std::string(GD_BINARY_DIR) + "/game/data/cells.txt";
    if (access(cells.c_str(), R_OK) != 0)
        cells = std::string(GD_SOURCE_DIR) + "/tests/fixtures/world/cells.txt";
    readCellAnimations(cells.c_str());
    int objects = 0;
    std::string path = busiestShippedLevel(&objects);
    if (path.empty()) {
        state.SkipWithError("no shipped levels");
        return;
    }
    PlaySession s;
    beginPlay(&s, path.c_str());
    WorldSnapshot* start = new WorldSnapshot();
    saveWorld(&s, start);
    const uint8_t keys[4] = {PLAY_RIGHT, PLAY_DOWN, PLAY_LEFT, PLAY_UP};
    long n = 0;
    double ns = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        playStep(&s, keys[(n / 23) & 3]);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        if (++n % 500 == 0 || playOutcome(&s) != PLAY_UNFINISHED) {
            state.PauseTiming();
            restoreWorld(&s, *start);
            state.ResumeTiming();
        }
    }
    const double perStep = ns / static_cast<double>(state.iterations());
    state.counters["objects"] = objects;
    state.counters["ns_per_object_step"] = perStep / (objects > 0 ? objects : 1);
    state.counters["budget_fraction"] = perStep / 20e6;
    state.SetLabel(path.substr(path.rfind('/') + 1));
    delete start;
    endPlay(&s);
}
BENCHMARK(BM_BusiestShippedLevelStep);

BENCHMARK_MAIN();
