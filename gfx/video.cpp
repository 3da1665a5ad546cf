#include "gfx/video.h"

#include <SDL/SDL.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/fonts.h"
#include "pack/vfile.h"

BitmapTable bitmapTable;

// The fullscreen value of the last mode that was set, to go back to when a
// later change fails.
static int32_t lastGoodFullscreen = 0;

int startVideo() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        printf("Could not initialize SDL: %s.\n", SDL_GetError());
        return -1;
    }
    printf("SDL initialized.\n");
    game.screen = nullptr;
    if (setVideoMode() != 0) return -1;
    SDL_ShowCursor(SDL_DISABLE);
    clearKeyState();
    loadFonts();
    return 0;
}

// X11 honours an icon only when it is set before the first mode, so this
// runs before it as well as after every mode change.
static void setWindowIcon() {
    SDL_Surface* icon = SDL_LoadBMP("gd_icon.bmp");
    if (!icon) return;
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

static VideoModeOpener modeOpener = nullptr;

void setVideoModeOpener(VideoModeOpener opener) { modeOpener = opener; }

static SDL_Surface* openMode() {
    Uint32 flags = SDL_SWSURFACE | (options.fullscreen ? SDL_FULLSCREEN : 0);
    if (modeOpener) return modeOpener(screenWidth, screenHeight, options.colorDepth, flags);
    return SDL_SetVideoMode(screenWidth, screenHeight, options.colorDepth, flags);
}

int setVideoMode() {
    bool first = game.screen == nullptr;
    if (first) setWindowIcon();
    int result = 0;
    game.screen = openMode();
    if (!game.screen) {
        fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        if (first) return -2;
        // Never go on drawing without a screen: back to the mode we had,
        // and if even that is gone, end the game normally.
        result = -2;
        options.fullscreen = lastGoodFullscreen;
        game.screen = openMode();
        if (!game.screen) {
            fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
            game.quitRequested = 1;
            return -2;
        }
    }
    printf("Set %dx%d at %d bits-per-pixel mode\n", screenWidth, screenHeight,
           game.screen->format->BitsPerPixel);
    SDL_WM_SetCaption("Gleamdeep 1.7", nullptr);
    setWindowIcon();
    char driver[80] = {0};
    if (!SDL_VideoDriverName(driver, sizeof driver)) driver[0] = 0;
    printf("VIDEO_DRIVER: %s\n", driver);
    lastGoodFullscreen = options.fullscreen;
    return result;
}

// SDL 1.2 trusts the header: a pixel depth it cannot convert crashes it,
// and a size the file does not hold makes it allocate what the header
// claims. Only what a BMP file can be goes to the decoder.
static bool soundBitmapHeader(const unsigned char* b, size_t size) {
    auto le16 = [b](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    if (size < 26 || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t header = le32(14);
    int64_t w, h;
    uint32_t bpp, compression = 0, colours = 0;
    if (header == 12) {
        // The old OS/2 header: both sizes unsigned, never stored top-down.
        w = le16(18);
        h = le16(20);
        bpp = le16(24);
    } else if (header >= 40 && header <= 124 && size >= 54) {
        w = int32_t(le32(18));
        h = int32_t(le32(22));
        bpp = le16(28);
        compression = le32(30);
        colours = le32(46);
    } else {
        return false;
    }
    if (h < 0) h = -h;  // stored top-down
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (bpp <= 8 && colours > (1u << bpp)) return false;
    if (compression != 0 && compression != 3) return true;  // the decoder refuses these itself
    const int64_t rowBytes = (w * bpp + 31) / 32 * 4;
    const uint32_t offset = le32(10);
    return offset <= size && rowBytes * h <= int64_t(size - offset);
}

// Reads the whole file into memory; null (with the reason set as SDL's
// error) when it cannot be opened or read.
static SDL_Surface* decodeBitmapFile(const char* path) {
    PackedFile f = pfOpen(path, "rb");
    if (!f) {
        SDL_SetError("cannot open the file");
        return nullptr;
    }
    long size = -1;
    if (pfSeek(f, 0, SEEK_END) == 0) size = pfTell(f);
    // A failed tell (-1) or an absurd size must not become an allocation.
    if (size <= 0 || size > INT_MAX || pfSeek(f, 0, SEEK_SET) != 0) {
        pfClose(f);
        SDL_SetError("cannot find the size of the file");
        return nullptr;
    }
    void* buf = std::malloc(static_cast<size_t>(size));
    if (!buf) {
        pfClose(f);
        SDL_SetError("out of memory");
        return nullptr;
    }
    size_t got = pfRead(buf, 1, static_cast<size_t>(size), f);
    pfClose(f);
    SDL_Surface* s = nullptr;
    if (got != static_cast<size_t>(size))
        SDL_SetError("the file is shorter than it said");
    else if (!soundBitmapHeader(static_cast<const unsigned char*>(buf), got))
        SDL_SetError("damaged or unsupported BMP header");
    else if (SDL_RWops* rw = SDL_RWFromConstMem(buf, static_cast<int>(size)))
        s = SDL_LoadBMP_RW(rw, 1);
    std::free(buf);
    return s;
}

SDL_Surface* loadBitmap(const char* path) {
    if (!path) return nullptr;
    SDL_Surface* decoded = decodeBitmapFile(path);
    if (!decoded) {
        fprintf(stderr, "Couldn't load %s: %s\n", path, SDL_GetError());
        return nullptr;
    }
    SDL_SetColorKey(decoded, SDL_SRCCOLORKEY, SDL_MapRGB(decoded->format, 255, 0, 255));
    if (!game.screen) return decoded;  // tools without a screen keep the file's format
    Uint32 keep = decoded->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK);
    SDL_Surface* converted = SDL_ConvertSurface(decoded, game.screen->format, SDL_HWSURFACE | keep);
    if (!converted) converted = SDL_ConvertSurface(decoded, game.screen->format, SDL_SWSURFACE | keep);
    SDL_FreeSurface(decoded);
    return converted;
}

int32_t findOrLoadBitmap(const char* path) {
    if (!path) return 0;
    char name[80];
    std::snprintf(name, sizeof name, "%s", path);
    for (int32_t i = 0; i < bitmapTable.count; i++)
        if (std::strcmp(bitmapTable.entries[i].name, name) == 0) return i;
    if (bitmapTable.count >= BITMAP_MAX) return 0;
    BitmapEntry& e = bitmapTable.entries[bitmapTable.count];
    std::memcpy(e.name, name, sizeof name);
    e.surface = loadBitmap(path);
    e.width = e.surface ? e.surface->w : 0;
    e.height = e.surface ? e.surface->h : 0;
    return bitmapTable.count++;
}

SDL_Surface* bitmapSurface(int32_t index) {
    if (index < 0 || index >= bitmapTable.count) return nullptr;
    return bitmapTable.entries[index].surface;
}

int blitRect(SDL_Surface* src, int sx, int sy, int w, int h, int dx, int dy, SDL_Surface* dst) {
    if (!src) return 0;
    if (!dst) return -1;
    SDL_Rect from = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_Rect to = {static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
    return SDL_BlitSurface(src, &from, dst, &to);
}

uint32_t readPixel(SDL_Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xffffffffu;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel) {
    case 1: v = p[0]; break;
    case 2: std::memcpy(&v, p, 2); break;  // little-endian host
    case 3: v = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: std::memcpy(&v, p, 4); break;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

void clearScreen() {
    if (game.screen) SDL_FillRect(game.screen, nullptr, SDL_MapRGB(game.screen->format, 0, 0, 0));
}

void presentScreen() {
    if (game.screen) SDL_Flip(game.screen);
}

// The count and the names stay as they are; a later start-up in the same
// process (the test harness) begins with resetBitmapTable.
void freeBitmaps() {
    for (int32_t i = 0; i < bitmapTable.count; i++) {
        BitmapEntry& e = bitmapTable.entries[i];
        if (e.surface) SDL_FreeSurface(e.surface);
        e.surface = nullptr;
    }
}

void resetBitmapTable() {
    freeBitmaps();
    bitmapTable = BitmapTable();
}
