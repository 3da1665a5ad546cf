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
// game.screen is the game's own 800x600 picture at options.colorDepth; the
// window shows it at a scale in quarters (options.windowPercent, or the
// largest that fits in 90 % of the desktop when 0; whole numbers only with
// options.wholeScale). Full screen uses the desktop's own size, the picture
// at the largest size that fits (any fraction unless whole numbers only),
// centred on black. 0, or -2 when the mode could not be set. When a later change
// fails, the previous mode is restored; if even that fails, game.screen
// stays null and game.quitRequested is set.
int setVideoMode();
// Alt+Plus and Alt+Minus: one step (a quarter, or a whole number) up or
// down, never larger than the desktop and never below 1. Nothing happens in
// full screen or at a limit.
void stepWindowScale(int delta);
// The scale the picture is shown at, its size there, and where its top-left
// sits in the window or on the screen.
double pictureScale();
void pictureSize(int* w, int* h);
void pictureOrigin(int* x, int* y);
// A window position as a position in the 800x600 picture (clamped to it).
void windowToPicture(int* x, int* y);
// The window or screen SDL gave (null before the first mode).
SDL_Surface* windowSurface();
// The desktop size the scales are fitted to, as SDL reports it before the
// first mode; 0 x 0 when unknown. Tests set their own (w < 0 asks SDL again).
void desktopSize(int* w, int* h);
void setDesktopSize(int w, int h);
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
void clearScreen();  // whole screen to black
// Shows the picture in the window: only the rows that changed since the
// last present are converted and sent; an unchanged picture sends nothing.
void presentScreen();
// The next present sends the whole picture (after anything that drew into
// the window behind the game's back).
void invalidatePresent();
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
