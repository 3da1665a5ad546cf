// What the solver's hopeless test costs per state: the reach analysis on the
// start of levels with seeds, rocks and brittle walls, beside one world step
// of the same level (a state costs hundreds of those).
#include <benchmark/benchmark.h>

#include <string>

#include "core/cellanim.h"
#include "levelkit/reach.h"
#include "world/replay.h"

namespace {

void BM_Reach(benchmark::State& state, const std::string& path) {
    readCellAnimations((std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt").c_str());
    PlaySession s;
    if (beginPlay(&s, path.c_str()) != 0) {
        state.SkipWithError("level not read");
        return;
    }
    Reach r;
    for (auto _ : state) {
        analyseReach(*s.level, *s.player, s.state.crystalsCollected, r);
        benchmark::DoNotOptimize(r.available);
    }
    endPlay(&s);
}

void BM_WorldStep(benchmark::State& state, const std::string& path) {
    readCellAnimations((std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt").c_str());
    PlaySession s;
    if (beginPlay(&s, path.c_str()) != 0) {
        state.SkipWithError("level not read");
        return;
    }
    for (auto _ : state) playStep(&s, 0);
    endPlay(&s);
}

const int registered = [] {
    const std::string levels = std::string(GD_SOURCE_DIR) + "/assets/data/level/";
    const std::string caves = std::string(GD_SOURCE_DIR) + "/tests/solver/fixtures/";
    for (const std::string& path : {levels + "medium01.dat", levels + "hard07.dat", levels + "pack2_01.dat",
                                    caves + "greedy_grave.dat", caves + "sealed_plug.dat"}) {
        const std::string name = path.substr(path.rfind('/') + 1);
        benchmark::RegisterBenchmark(("BM_Reach/" + name).c_str(), BM_Reach, path);
        benchmark::RegisterBenchmark(("BM_WorldStep/" + name).c_str(), BM_WorldStep, path);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
