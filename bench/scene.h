// The frame benchmarks' scene: a sheet of 40 px tiles with transparent
// corners, a font, and a frame drawn the way the game draws one (clear, 20 x
// 15 Cells, a status line, present), beside the least a frame that writes
// the same bytes must do.
#pragma once
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/gamestate.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/present.h"
#include "gfx/video.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A 24-bit BMP of the pixels `pick` gives; the tile sheet's and the font's.
void writeBmp(const char* path, int w, int h, Uint32 (*pick)(int, int));
Uint32 tilePixel(int x, int y);
Uint32 glyphPixel(int x, int y);

constexpr int kTile = 40, kCols = 20, kRows = 15;

struct Scene {
    int depth = 0, scale = 0;
    bool files = false;
    // The floor's buffers: the tiles in the picture's format, and the
    // window's bytes for one whole frame.
    std::vector<uint8_t> tiles, windowBytes, windowCopy;

    // SDL must be started (with the driver the benchmark wants). False when
    // the window cannot have that scale (a desktop too small).
    bool setUp(int wantedDepth, int wantedScale) {
        if (depth == wantedDepth && scale == wantedScale) return true;
        setvbuf(stdout, nullptr, _IONBF, 0);
        int saved = dup(1), quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);  // the loaders print a line per Cell
        if (!files) {
            char tmpl[] = "/tmp/gd_bench_XXXXXX";
            if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
            if (system("mkdir -p data/font") != 0) std::abort();
            writeBmp("dummy.bmp", 1, 1, [](int, int) -> Uint32 { return 0; });
            writeBmp("tiles.bmp", 400, 400, tilePixel);
            writeBmp("data/font/font.bmp", 512, 512, glyphPixel);
            FILE* sheet = std::fopen("data/cells.txt", "w");
            std::fputs("0 dummy.bmp 0 0\n1 tiles.bmp 40 40\nEND\n", sheet);
            std::fclose(sheet);
            files = true;
        }
        options.colorDepth = wantedDepth;
        options.windowPercent = wantedScale * 100;
        options.fullscreen = 0;
        if (setVideoMode() != 0) std::abort();
        freeFonts();
        resetBitmapTable();
        loadCellSheet("data/cells.txt");
        loadFonts();
        dup2(saved, 1);
        close(saved);
        close(quiet);
        const SDL_Surface* pic = game.screen;
        tiles.assign(size_t(kTile) * kTile * pic->format->BytesPerPixel, 0x5a);
        const SDL_Surface* win = windowSurface();
        windowBytes.assign(size_t(win->pitch) * win->h, 0x3c);
        windowCopy.assign(windowBytes.size(), 0);
        depth = wantedDepth;
        scale = static_cast<int>(pictureScale());
        invalidatePresent();
        return scale == wantedScale;
    }

    // The game's frame: the first `changing` rows of tiles differ from the
    // last frame, the rest and the status line stay.
    void drawFrame(int frame, int changing) {
        clearScreen();
        for (int row = 0; row < kRows; row++)
            for (int col = 0; col < kCols; col++) {
                int turn = row < changing ? frame : 0;
                drawCell(cellTable[1 + (row * kCols + col + turn) % 100], col * kTile, row * kTile, -1);
            }
        drawText(8, 560, "CRYSTALS %d OF %d   LEVEL %d", 12, 40, 3);
    }

    // The same bytes moved the cheapest way: the clear, every tile's pixels
    // copied in, and the window rows the changed tiles cover copied out (to
    // `out`, or a buffer of our own). Returns the window rows it moved.
    int floorFrame(int changing, uint8_t* out = nullptr) {
        SDL_Surface* pic = game.screen;
        const int bpp = pic->format->BytesPerPixel;
        std::memset(pic->pixels, 0, size_t(pic->pitch) * pic->h);
        for (int row = 0; row < kRows; row++)
            for (int col = 0; col < kCols; col++)
                for (int y = 0; y < kTile; y++)
                    std::memcpy(static_cast<uint8_t*>(pic->pixels) + (row * kTile + y) * pic->pitch +
                                    col * kTile * bpp,
                                &tiles[size_t(y) * kTile * bpp], size_t(kTile) * bpp);
        const SDL_Surface* win = windowSurface();
        int rows = changing * kTile * scale;
        if (rows > win->h) rows = win->h;
        if (!out) out = windowCopy.data();
        std::memcpy(out, windowBytes.data(), size_t(win->pitch) * rows);
        benchmark::DoNotOptimize(pic->pixels);
        benchmark::DoNotOptimize(out);
        return rows;
    }
};

}  // namespace bench
