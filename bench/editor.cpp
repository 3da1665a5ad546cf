// The editor's frame time while searches keep every other core busy.
//
// One frame: input, lint when the level changed, the preview level drawn
// and shrunk, palette, text, present. The window's own search runs, and one
// more search per remaining core, on a level that cannot be finished soon.
// Every tenth frame paints a cell, as a drag of the mouse would. The goal:
// the slowest frame under 16 ms.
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

namespace {

LevelDoc busyCave() {
    LevelDoc d;
    const int crates[4][2] = {{4, 4}, {14, 4}, {6, 9}, {13, 10}};
    for (const auto& c : crates) d.grid[c[1]][c[0]] = 'J';
    d.grid[7][9] = d.grid[7][11] = d.grid[6][10] = d.grid[8][10] = 'X';
    d.grid[7][10] = '0';
    d.target = 1;
    return d;
}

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
    std::string err, level = "/tmp/gd-bench-editor.dat";
    writeTextFile(level, formatLevel(busyCave()), &err);
    app.startSolve();
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<SolverJob>> others;
    for (unsigned i = 2; i < cores; i++) {
        SolveRequest r;
        r.levelPath = level;
        r.keysPath = "/tmp/gd-bench-editor-" + std::to_string(i) + ".keys";
        r.solverExe = GDPLAY_FALLBACK;
        r.budgetSeconds = 120;
        others.emplace_back(new SolverJob);
        others.back()->start(r);
    }
    double worst = 0, total = 0;
    long frames = 0;
    for (auto _ : state) {
        if (frames % 10 == 0) app.editor().paint(2 + int(frames / 10) % 16, 12, (frames / 10) % 2 ? '-' : ' ');
        auto t0 = std::chrono::steady_clock::now();
        app.frame();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        if (getenv("GD_BENCH_TRACE") && ms > 16) fprintf(stderr, "frame %ld: %.1f ms\n", frames, ms);
        total += ms;
        frames++;
    }
    state.counters["frame_ms"] = frames ? total / double(frames) : 0;
    state.counters["worst_ms"] = worst;
    state.counters["searches"] = double(others.size() + 1);
    state.counters["searching"] = app.solver().running() ? 1 : 0;
    for (auto& o : others) o->cancel();
    app.shutDown();
    unlink(level.c_str());
    if (chdir(cwd) != 0) return;
}
BENCHMARK(BM_EditorFrameWhileSolving)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
