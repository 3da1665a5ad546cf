// One frame of the game against the least any frame must do.
//
// The game's frame: clear, a full screen of 300 Cells (20 x 15 tiles of 40 px
// with transparent parts), a status line of text and the present into a
// 32-bit window, on an 800x600 picture of 16 or 32 bits. The floor, timed in
// the same repetition: a memset of the picture, a memcpy of it and one plain
// shift-loop conversion of 800x600 565 pixels to 32 bits. Reported: both
// times per frame and their ratio (the goal is within 3). The present alone
// at scale 2 against scale 1 (goal: within 1.5).
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/gamestate.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/present.h"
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

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Scene {
    int depth = 0;
    // The floor's own buffers: a 565 picture and a 32-bit frame.
    std::vector<uint16_t> src565 = std::vector<uint16_t>(800 * 600);
    std::vector<uint32_t> out32 = std::vector<uint32_t>(800 * 600);
    std::vector<uint8_t> copy;

    void setUp(int wanted) {
        if (depth == wanted) return;
        setvbuf(stdout, nullptr, _IONBF, 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        int saved = dup(1), quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);  // the loaders print a line per Cell
        if (depth == 0) {
            char tmpl[] = "/tmp/gd_bench_XXXXXX";
            if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
            SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
            if (system("mkdir -p data/font") != 0) std::abort();
            writeBmp("dummy.bmp", 1, 1, [](int, int) -> Uint32 { return 0; });
            writeBmp("tiles.bmp", 400, 400, tilePixel);
            writeBmp("data/font/font.bmp", 512, 512, glyphPixel);
            FILE* sheet = std::fopen("data/cells.txt", "w");
            std::fputs("0 dummy.bmp 0 0\n1 tiles.bmp 40 40\nEND\n", sheet);
            std::fclose(sheet);
        }
        options.colorDepth = wanted;
        options.windowPercent = 100;
        if (setVideoMode() != 0) std::abort();
        freeFonts();
        resetBitmapTable();
        loadCellSheet("data/cells.txt");
        loadFonts();
        dup2(saved, 1);
        close(saved);
        close(quiet);
        for (size_t i = 0; i < src565.size(); i++) src565[i] = uint16_t(i * 2654435761u >> 16);
        copy.assign(size_t(game.screen->pitch) * game.screen->h, 1);
        depth = wanted;
    }

    void floorFrame() {
        std::memset(game.screen->pixels, 0, copy.size());
        std::memcpy(copy.data(), game.screen->pixels, copy.size());
        for (size_t i = 0; i < src565.size(); i++) {
            uint32_t p = src565[i];
            out32[i] = (p & 0xf800) << 8 | (p & 0x07e0) << 5 | (p & 0x001f) << 3;
        }
        benchmark::DoNotOptimize(out32.data());
        benchmark::DoNotOptimize(copy.data());
    }

    void gameFrame(int frame) {
        clearScreen();
        for (int row = 0; row < 15; row++)
            for (int col = 0; col < 20; col++)
                drawCell(cellTable[1 + (row * 20 + col + frame) % 100], col * 40, row * 40, -1);
        drawText(8, 560, "CRYSTALS %d OF %d   LEVEL %d", 12, 40, 3);
        presentScreen();
    }
};

Scene scene;

// Frame and floor alternate inside each repetition, so both see the same
// machine state.
void BM_GameFrame(benchmark::State& state) {
    scene.setUp(static_cast<int>(state.range(0)));
    double frameMs = 0, floorMs = 0;
    int frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        scene.gameFrame(frame++);  // a new picture every frame: the whole present runs
        frameMs += msSince(t0);
        t0 = Clock::now();
        scene.floorFrame();
        floorMs += msSince(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = frameMs / floorMs;
}
BENCHMARK(BM_GameFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// The present alone into a window at scale 2 against one at scale 1.
void BM_PresentScale2VsScale1(benchmark::State& state) {
    scene.setUp(static_cast<int>(state.range(0)));
    scene.gameFrame(0);
    SDL_PixelFormat* f = windowSurface()->format;
    SDL_Surface* one = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_Surface* two = SDL_CreateRGBSurface(SDL_SWSURFACE, 1600, 1200, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    PictureCopier copier;
    double ms1 = 0, ms2 = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        copier.copyRows(game.screen, one, 1, 0, 0, 0, 600);
        ms1 += msSince(t0);
        t0 = Clock::now();
        copier.copyRows(game.screen, two, 2, 0, 0, 0, 600);
        ms2 += msSince(t0);
        benchmark::DoNotOptimize(two->pixels);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["scale1_ms"] = ms1 / n;
    state.counters["scale2_ms"] = ms2 / n;
    state.counters["ratio"] = ms2 / ms1;
    SDL_FreeSurface(one);
    SDL_FreeSurface(two);
}
BENCHMARK(BM_PresentScale2VsScale1)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
