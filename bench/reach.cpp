// What the solver's hopeless test costs per state: the reach analysis on the
// start of levels with seeds, rocks and brittle walls, beside one world step
// of the same level (a state costs hundreds of those).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/cellanim.h"
#include "levelkit/reach.h"
#include "world/replay.h"

namespace {

// The level at `path` into `s`, the cell timings read first.
bool begin(benchmark::State& state, PlaySession& s, const std::string& path) {
    readCellAnimations((std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt").c_str());
    if (beginPlay(&s, path.c_str()) == 0) return true;
    state.SkipWithError("level not read");
    return false;
}

void BM_Reach(benchmark::State& state, const std::string& path) {
    PlaySession s;
    if (!begin(state, s, path)) return;
    Reach r;
    for (auto _ : state) {
        analyseReach(*s.level, *s.player, s.state.crystalsCollected, r);
        benchmark::DoNotOptimize(r.available);
    }
    endPlay(&s);
}

// The same on states along the level's known solution, more of them than
// the analysis keeps from one call to the next: what a search meets.
void BM_ReachAlongSolution(benchmark::State& state, const std::string& path, const std::string& keysPath) {
    PlaySession s;
    if (!begin(state, s, path)) return;
    KeyScript keys;
    std::string err;
    if (loadKeyScript(keysPath.c_str(), &keys, &err) != 0) {
        state.SkipWithError(err.c_str());
        endPlay(&s);
        return;
    }
    std::vector<std::unique_ptr<WorldSnapshot>> states;
    const long every = std::max(1L, keys.totalSteps() / 200);
    for (long i = 0; i < keys.totalSteps() && playOutcome(&s) == PLAY_UNFINISHED; i++) {
        if (i % every == 0) {
            states.emplace_back(new WorldSnapshot());
            saveWorld(&s, states.back().get());
        }
        playStep(&s, keys.keysAt(i));
    }
    Reach r;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreWorld(&s, *states[next++ % states.size()]);
        state.ResumeTiming();
        analyseReach(*s.level, *s.player, s.state.crystalsCollected, r);
        benchmark::DoNotOptimize(r.available);
    }
    endPlay(&s);
}

void BM_WorldStep(benchmark::State& state, const std::string& path) {
    PlaySession s;
    if (!begin(state, s, path)) return;
    for (auto _ : state) playStep(&s, 0);
    endPlay(&s);
}

const int registered = [] {
    const std::string levels = std::string(GD_SOURCE_DIR) + "/assets/data/level/";
    const std::string caves = std::string(GD_SOURCE_DIR) + "/tests/solver/fixtures/";
    for (const std::string& path :
         {levels + "medium01.dat", levels + "hard07.dat", levels + "pack2_01.dat", levels + "hard06.dat",
          caves + "greedy_grave.dat", caves + "sealed_plug.dat"}) {
        const std::string name = path.substr(path.rfind('/') + 1);
        benchmark::RegisterBenchmark(("BM_Reach/" + name).c_str(), BM_Reach, path);
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string shipped = std::string(GD_SOURCE_DIR) + "/assets/solutions/" + stem + ".keys";
        const std::string keys =
            path.find("/fixtures/") != std::string::npos ? caves + stem + ".keys" : shipped;
        benchmark::RegisterBenchmark(("BM_ReachAlongSolution/" + name).c_str(), BM_ReachAlongSolution, path,
                                     keys);
        benchmark::RegisterBenchmark(("BM_WorldStep/" + name).c_str(), BM_WorldStep, path);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
