// The solver on a fixed set of shipped levels (two Easy, two Medium, two
// Hard, one of each pack), single-threaded and on every core, and on the
// order-dependent test caves on one and two threads. Each level
// also measures the plain world-step rate on itself in the same run: a state
// costs at least the steps it simulates, so steps/s while solving over that
// rate says how much of the time goes into anything but the simulation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "levelkit/levelkit.h"
#include "core/cellanim.h"
#include "world/replay.h"

namespace {

const char* const LEVELS[] = {"easy05", "easy11",   "medium04", "medium11", "hard01",
                              "hard09", "pack1_07", "pack2_03", "pack3_04"};

std::string levelPath(const char* name) {
    return std::string(GD_SOURCE_DIR) + "/assets/data/level/" + name + ".dat";
}

// World steps per second on this level, with the keys turning every few cells.
double worldStepRate(const std::string& path) {
    PlaySession s;
    beginPlay(&s, path.c_str());
    WorldSnapshot* start = new WorldSnapshot();
    saveWorld(&s, start);
    const uint8_t keys[4] = {PLAY_RIGHT, PLAY_DOWN, PLAY_LEFT, PLAY_UP};
    const long n = 200000;
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; i++) {
        playStep(&s, keys[(i / 57) & 3]);
        if (i % 3000 == 2999 || s.player->dead) restoreWorld(&s, *start);
    }
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    delete start;
    endPlay(&s);
    return n / sec;
}

void BM_Solve(benchmark::State& state, const std::string& path) {
    readCellAnimations((std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt").c_str());
    const double floorRate = worldStepRate(path);
    SolveOptions opt;
    opt.threads = int(state.range(0));
    opt.seconds = 120;
    SolveResult r;
    for (auto _ : state) r = solveLevel(path, opt);
    if (r.status != SolveStatus::Solved) {
        state.SkipWithError(r.message.c_str());
        return;
    }
    const SolveProgress& p = r.last;
    state.counters["threads"] = p.threads;
    state.counters["states"] = double(p.expanded);
    state.counters["states_per_s"] = p.statesPerSecond;
    state.counters["steps_per_state"] = double(p.simulatedSteps) / double(p.expanded);
    state.counters["world_steps_per_s"] = floorRate;
    // Share of the floor reached: 1 means nothing but stepping the world.
    state.counters["of_floor"] = p.seconds > 0 ? p.simulatedSteps / p.seconds / floorRate : 0;
    state.counters["solution_steps"] = double(r.steps);
}

const int registered = [] {
    const int cores = int(std::thread::hardware_concurrency());
    for (const char* name : LEVELS)
        benchmark::RegisterBenchmark((std::string("BM_Solve/") + name).c_str(), BM_Solve, levelPath(name))
            ->Arg(1)
            ->Arg(cores > 1 ? cores : 2)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    // The test caves where rocks must reach their seeds in one order.
    for (const char* name : {"far_shaft_first", "sealed_plug", "greedy_grave"})
        benchmark::RegisterBenchmark((std::string("BM_Solve/") + name).c_str(), BM_Solve,
                                     std::string(GD_SOURCE_DIR) + "/tests/solver/fixtures/" + name + ".dat")
            ->Arg(1)
            ->Arg(2)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
