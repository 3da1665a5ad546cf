// The editor's frame time while searches keep every other core busy.
//
// One frame: input, lint when the level changed, the preview level drawn
// and shrunk, palette, text, present. The window's search runs on every
// other core, on a level that cannot be finished soon.
// Every tenth frame paints a cell, as a drag of the mouse would. The goal:
// every frame under 16 ms (over_16ms counts those that were not; on a
// machine busy with other work the scheduler alone can cause a few).
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/app.h"
#include "tests/editor/busy_cave.h"

namespace {

void BM_EditorFrameWhileSolving(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return;
    std::string game = std::string(GD_BINARY_DIR) + "/game";
    if (chdir(game.c_str()) != 0) {
        state.SkipWithError("no staged game folder");
        return;
    }
    EditorApp app;
    if (app.start("") != 0) {
        state.SkipWithError("no window");
        return;
    }
    app.editor().reset(busyCave());
    app.startSolve();
    double worst = 0, total = 0;
    std::vector<double> times;
    long frames = 0;
    for (auto _ : state) {
        if (frames % 10 == 0)
            app.editor().paint(2 + int(frames / 10) % 16, 12, (frames / 10) % 2 ? '-' : ' ');
        auto t0 = std::chrono::steady_clock::now();
        app.frame();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        times.push_back(ms);
        if (getenv("GD_BENCH_TRACE") && ms > 16) fprintf(stderr, "frame %ld: %.1f ms\n", frames, ms);
        total += ms;
        frames++;
    }
    state.counters["frame_ms"] = frames ? total / double(frames) : 0;
    state.counters["worst_ms"] = worst;
    std::sort(times.begin(), times.end());
    state.counters["p99_ms"] = times.empty() ? 0 : times[times.size() * 99 / 100];
    state.counters["over_16ms"] = double(times.end() - std::upper_bound(times.begin(), times.end(), 16.0));
    state.counters["search_threads"] = double(std::max(1, int(std::thread::hardware_concurrency()) - 1));
    state.counters["searching"] = app.solver().running() ? 1 : 0;
    app.shutDown();
    if (chdir(cwd) != 0) return;
}
BENCHMARK(BM_EditorFrameWhileSolving)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
