// One frame of the game against a floor that writes the same bytes, on
// SDL's dummy driver (no X server: the transfer is bench_present's).
//
// The game's frame: clear, 300 Cells (20 x 15 tiles of 40 px with
// transparent corners), a status line and the present into a 32-bit window,
// on an 800x600 picture of 16 or 32 bits, every tile new each frame. The
// floor, timed in the same repetition: a memset of the picture, a memcpy of
// every tile's pixels into it and a memcpy of the window bytes the present
// writes. Reported: both times per frame and their ratio (goal: within 2).
// The present alone at scales 1 and 2 against a memcpy of the same window
// bytes (goal: within 2 at each scale).
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/scene.h"

namespace {

using bench::Clock;
using bench::msSince;

bench::Scene scene;

void startDummyVideo() {
    static bool started = false;
    if (started) return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
    started = true;
}

// Frame and floor alternate inside each repetition, so both see the same
// machine state.
void BM_GameFrame(benchmark::State& state) {
    startDummyVideo();
    scene.setUp(static_cast<int>(state.range(0)), 1);
    double frameMs = 0, floorMs = 0;
    int frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        scene.drawFrame(frame++, bench::kRows);  // a new picture every frame: the whole present runs
        presentScreen();
        frameMs += msSince(t0);
        t0 = Clock::now();
        scene.floorFrame(bench::kRows);
        floorMs += msSince(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = frameMs / floorMs;
}
BENCHMARK(BM_GameFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The conversion and scaling of a whole picture into the window against a
// memcpy of the window bytes it writes. Args: picture depth, scale.
void BM_PresentCopy(benchmark::State& state) {
    startDummyVideo();
    const int scale = static_cast<int>(state.range(1));
    scene.setUp(static_cast<int>(state.range(0)), 1);
    scene.drawFrame(0, bench::kRows);
    SDL_PixelFormat* f = windowSurface()->format;
    SDL_Surface* window = SDL_CreateRGBSurface(SDL_SWSURFACE, 800 * scale, 600 * scale, f->BitsPerPixel,
                                               f->Rmask, f->Gmask, f->Bmask, 0);
    std::vector<uint8_t> from(size_t(window->pitch) * window->h, 0x3c), to(from.size());
    PictureCopier copier;
    double copyMs = 0, floorMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        copier.copyRows(game.screen, window, scale, 0, 0, 0, 600);
        benchmark::DoNotOptimize(window->pixels);
        copyMs += msSince(t0);
        t0 = Clock::now();
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        floorMs += msSince(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copyMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = copyMs / floorMs;
    SDL_FreeSurface(window);
}
BENCHMARK(BM_PresentCopy)
    ->Args({16, 1})
    ->Args({16, 2})
    ->Args({32, 1})
    ->Args({32, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
