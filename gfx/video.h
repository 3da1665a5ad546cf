// The screen and the bitmaps every picture is cut from. All drawing copies
// rectangles of these surfaces onto game.screen.
#pragma once
#include <cstdint>

struct SDL_Surface;

constexpr int BITMAP_MAX = 200;

struct BitmapEntry {
    char name[80] = {0};  // the name it was requested by
    SDL_Surface* surface = nullptr;
    int32_t width = 0, height = 0;
};

// Entries fill in load order and are never replaced. Index 0 draws nothing
// (our data starts with a dummy bitmap).
struct BitmapTable {
    BitmapEntry entries[BITMAP_MAX];
    int32_t count = 0;
};

extern BitmapTable bitmapTable;

// SDL start, first video mode, hidden pointer, cleared keys, fonts.
// 0, or -1 when SDL or the first mode fails.
int startVideo();
// 800x600 at options.colorDepth, full screen when options.fullscreen.
// 0, or -2 when the mode could not be set. When a later change fails, the
// previous mode is restored; if even that fails, game.screen stays null and
// game.quitRequested is set.
int setVideoMode();
// One BMP through the file layer, converted to the screen's format with
// magenta (255, 0, 255) transparent. Null when it cannot be read.
SDL_Surface* loadBitmap(const char* path);
// The BitmapTable index of `path`, loading it the first time; 0 when full.
int32_t findOrLoadBitmap(const char* path);
// The surface of a table entry, or null (bad index, failed load).
SDL_Surface* bitmapSurface(int32_t index);
// Copies a rectangle, clipped, honouring the source's colour key. 0 without
// a source; -1 without a target.
int blitRect(SDL_Surface* src, int sx, int sy, int w, int h, int dx, int dy, SDL_Surface* dst);
// The colour of a pixel as 0xRRGGBB; 0xFFFFFFFF outside the surface or
// without one (tests and the harness read the screen with it).
uint32_t readPixel(SDL_Surface* surface, int x, int y);
void clearScreen();    // whole screen to black
void presentScreen();  // flip the screen to the display
// Frees every surface of the table; its count and names stay (the table is
// not used again in this run).
void freeBitmaps();
// Frees what is left and empties the table, for a new run in the same
// process (start-up, tests).
void resetBitmapTable();

// Tests replace the library's mode call to see how failures are handled
// (null restores SDL_SetVideoMode).
using VideoModeOpener = SDL_Surface* (*)(int width, int height, int bpp, uint32_t flags);
void setVideoModeOpener(VideoModeOpener opener);
