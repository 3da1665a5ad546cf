// One frame of game drawing against the cheapest possible frame.
//
// The game's draw: clear, a full screen of 300 Cells (20 x 15 tiles of 40 px
// with transparent parts) and a status line of text, on an 800x600x16
// software screen. The baseline: one full-screen fill plus one full-screen
// blit. The draw benchmark reports its time per frame and, measured in the
// same run, the baseline's and the ratio of the two; the goal is a ratio
// within 3.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/gamestate.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/video.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes a 24-bit BMP: tiles of 40 px with a transparent (magenta) ring.
void writeBmp(const char* path, int w, int h, Uint32 (*pick)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint32 c = pick(x, y);
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = c & 255;
            p[1] = (c >> 8) & 255;
            p[2] = (c >> 16) & 255;
        }
    SDL_UnlockSurface(s);
    SDL_SaveBMP(s, path);
    SDL_FreeSurface(s);
}

Uint32 tilePixel(int x, int y) {
    int dx = x % 40 - 20, dy = y % 40 - 20;
    int d = dx * dx + dy * dy;
    if (d > 380) return 0xff00ff;  // corners see through
    return 0x204000 + 0x100 * ((x / 40) * 16) + (y % 40) * 4;
}

Uint32 glyphPixel(int x, int y) {
    int gx = x % 32, gy = y % 32;
    return (gx > 4 && gx < 14 && gy > 4 && gy < 28) ? 0xffffff : 0xff00ff;
}

struct Scene {
    SDL_Surface* full = nullptr;  // a full-screen picture for the baseline
    bool ready = false;
    double baselineMs = 0;

    void setUp() {
        if (ready) return;
        setvbuf(stdout, nullptr, _IONBF, 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        char tmpl[] = "/tmp/gd_bench_XXXXXX";
        if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
        options.colorDepth = 16;
        // Quiet: the loaders print a line per Cell (stdout is unbuffered).
        int saved = dup(1), quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        if (setVideoMode() != 0) std::abort();
        if (system("mkdir -p data/font") != 0) std::abort();
        writeBmp("dummy.bmp", 1, 1, [](int, int) -> Uint32 { return 0; });
        writeBmp("tiles.bmp", 400, 400, tilePixel);
        writeBmp("data/font/font.bmp", 512, 512, glyphPixel);
        FILE* sheet = std::fopen("data/cells.txt", "w");
        std::fputs("0 dummy.bmp 0 0\n1 tiles.bmp 40 40\nEND\n", sheet);
        std::fclose(sheet);
        loadCellSheet("data/cells.txt");
        loadFonts();
        full = SDL_ConvertSurface(game.screen, game.screen->format, SDL_SWSURFACE);
        dup2(saved, 1);
        close(saved);
        close(quiet);
        ready = true;
        // The baseline, timed here so that every report carries the ratio.
        const int runs = 400;
        auto t0 = Clock::now();
        for (int i = 0; i < runs; i++) baselineFrame();
        baselineMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / runs;
    }

    void baselineFrame() {
        SDL_FillRect(game.screen, nullptr, 0);
        SDL_BlitSurface(full, nullptr, game.screen, nullptr);
    }

    void gameFrame() {
        clearScreen();
        for (int row = 0; row < 15; row++)
            for (int col = 0; col < 20; col++)
                drawCell(cellTable[1 + (row * 20 + col) % 100], col * 40, row * 40, -1);
        drawText(8, 560, "CRYSTALS %d OF %d   LEVEL %d", 12, 40, 3);
    }
};

Scene scene;

void BM_Baseline(benchmark::State& state) {
    scene.setUp();
    for (auto _ : state) {
        scene.baselineFrame();
        benchmark::DoNotOptimize(game.screen->pixels);
    }
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMicrosecond);

void BM_GameDraw(benchmark::State& state) {
    scene.setUp();
    auto t0 = Clock::now();
    for (auto _ : state) {
        scene.gameFrame();
        benchmark::DoNotOptimize(game.screen->pixels);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() /
                static_cast<double>(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["baseline_ms"] = scene.baselineMs;
    state.counters["ratio"] = ms / scene.baselineMs;
}
BENCHMARK(BM_GameDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
