// Simulation steps per second on a busy level, against one plain pass over
// the 300 grid slots as the baseline.
#include <benchmark/benchmark.h>

#include <string>

#include "world/cellanim.h"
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

BENCHMARK_MAIN();
