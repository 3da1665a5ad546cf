// The sharp fractional scaler: the whole picture changed, and a frame where
// only a band of 40 rows changed (a status line, one row of cells), at the
// full-screen sizes of common desktops, against the whole-number copy of
// the same picture at scale 2. Reported per present in ms.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "gfx/present.h"

namespace {

struct Frames {
    SDL_Surface* picture = nullptr;
    Frames() {
        SDL_Init(SDL_INIT_NOPARACHUTE);
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 16, 0xf800, 0x07e0, 0x001f, 0);
        uint32_t seed = 1;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                seed = seed * 1103515245u + 12345u;
                static_cast<uint16_t*>(picture->pixels)[y * picture->pitch / 2 + x] = uint16_t(seed >> 16);
            }
    }
    static SDL_Surface* window(int w, int h) {
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
    }
};

Frames& frames() {
    static Frames f;
    return f;
}

// Arguments: target width (the height is 3/4 of it) and the rows changed.
void BM_SharpPresent(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 3 / 4, rows = static_cast<int>(state.range(1));
    SDL_Surface* out = Frames::window(w, h);
    SharpScaler scaler;
    scaler.copyRows(frames().picture, out, 0, 0, w, h, 0, 600);
    for (auto _ : state) {
        scaler.copyRows(frames().picture, out, 0, 0, w, h, 280, 280 + rows);
        benchmark::DoNotOptimize(out->pixels);
    }
    SDL_FreeSurface(out);
}
BENCHMARK(BM_SharpPresent)
    ->Args({1024, 600})  // 1366x768
    ->Args({1440, 600})  // 1920x1080
    ->Args({1440, 40})
    ->Args({1920, 600})  // 2560x1440
    ->Args({2880, 600})  // 3840x2160
    ->Args({2880, 40})
    ->Unit(benchmark::kMillisecond);

void BM_WholeScale2Present(benchmark::State& state) {
    SDL_Surface* out = Frames::window(1600, 1200);
    PictureCopier copier;
    for (auto _ : state) {
        copier.copyRows(frames().picture, out, 2, 0, 0, 0, 600);
        benchmark::DoNotOptimize(out->pixels);
    }
    SDL_FreeSurface(out);
}
BENCHMARK(BM_WholeScale2Present)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
