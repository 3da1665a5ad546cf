#include "gfx/video.h"

#include <SDL/SDL.h>
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#endif

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/fonts.h"
#include "gfx/present.h"
#include "pack/vfile.h"

BitmapTable bitmapTable;

// The window or screen SDL gave; game.screen is our own picture, shown in
// it by presentScreen.
static SDL_Surface* window = nullptr;
static SDL_Surface* picture = nullptr;
// The picture's size in the window and where its top-left sits.
static int shownW = screenWidth, shownH = screenHeight, originX = 0, originY = 0;
// What the last mode that was set used, to go back to when a later change
// fails.
static int32_t lastGoodFullscreen = 0, lastGoodWindowPercent = 0;
// The desktop as SDL reports it before the first mode (-1: not asked yet).
static int desktopW = -1, desktopH = -1;
static bool desktopFixed = false;
static PictureCopier copier;
static SharpScaler sharp;
// The picture as last presented, to send only the rows that changed.
static std::vector<uint8_t> shown;
static bool presentAll = true;

// Where SDL 1.2 is the compatibility layer over SDL 2, its default is an
// OpenGL renderer that uploads and redraws the whole window every frame
// (on a machine without a GPU, in a software rasterizer). A 2D game that
// paces its own frames is cheapest through SDL 2's software renderer into
// the window's own framebuffer (MIT-SHM on X11), without waiting for vsync.
// The classic library reads none of these; values already set stay.
static void preferCheapCompatPath() {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "0", 0);
}

int startVideo() {
    preferCheapCompatPath();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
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

void setDesktopSize(int w, int h) {
    desktopFixed = w >= 0;
    desktopW = w < 0 ? -1 : w;
    desktopH = w < 0 ? -1 : h;
}

void desktopSize(int* w, int* h) {
    if (desktopW < 0) {
        // Only meaningful before the first mode: afterwards it is our own.
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        desktopW = info && info->current_w > 0 && info->current_h > 0 ? info->current_w : 0;
        desktopH = desktopW ? info->current_h : 0;
    }
    *w = desktopW;
    *h = desktopH;
}

// Without a known desktop the scale is trusted up to this (in hundredths).
static const int unknownDesktopMostPercent = 800;

// Window scales go in quarters, or in whole numbers for perfect pixels.
static int percentStep() { return options.wholeScale ? 100 : 25; }

// The largest scale of the step inside w x h, at least 1.
static int fittingPercent(int w, int h) {
    const int step = percentStep();
    int most =
        100 * w / screenWidth < 100 * h / screenHeight ? 100 * w / screenWidth : 100 * h / screenHeight;
    most -= most % step;
    return most < 100 ? 100 : most;
}

static int largestWindowPercent() {
    int dw, dh;
    desktopSize(&dw, &dh);
    return dw > 0 ? fittingPercent(dw, dh) : unknownDesktopMostPercent;
}

static int wantedWindowPercent() {
    int dw, dh;
    desktopSize(&dw, &dh);
    if (options.windowPercent <= 0) return dw > 0 ? fittingPercent(dw * 9 / 10, dh * 9 / 10) : 100;
    int chosen = options.windowPercent - options.windowPercent % percentStep();
    if (chosen < 100) chosen = 100;
    int most = largestWindowPercent();
    return chosen > most ? most : chosen;
}

// The picture's size for a full screen of w x h: the largest that fits,
// whole scales only when the player asked for them.
static void fullScreenSize(int w, int h, int* pw, int* ph) {
    if (options.wholeScale) {
        *pw = screenWidth * fittingScale(w, h);
        *ph = screenHeight * fittingScale(w, h);
    } else {
        fittingSize(w, h, pw, ph);
    }
}

static SDL_Surface* openMode() {
    // The window takes the display's own format (32 bits asked, any given):
    // converting to it is ours, so SDL keeps no shadow surface.
    Uint32 flags = SDL_SWSURFACE | SDL_ANYFORMAT | (options.fullscreen ? SDL_FULLSCREEN : 0);
    int w = screenWidth, h = screenHeight, dw, dh;
    desktopSize(&dw, &dh);
    if (options.fullscreen && dw > 0) {
        w = dw;
        h = dh;
    } else if (!options.fullscreen) {
        w = w * wantedWindowPercent() / 100;
        h = h * wantedWindowPercent() / 100;
    }
    if (modeOpener) return modeOpener(w, h, 32, flags);
    return SDL_SetVideoMode(w, h, 32, flags);
}

// The picture at options.colorDepth; a depth no surface has takes the
// window's.
static bool makePicture() {
    int depth = options.colorDepth;
    Uint32 r = 0, g = 0, b = 0;
    switch (depth) {
    case 8: break;
    case 15: r = 0x7c00, g = 0x03e0, b = 0x001f; break;
    case 16: r = 0xf800, g = 0x07e0, b = 0x001f; break;
    case 24:
    case 32: r = 0xff0000, g = 0x00ff00, b = 0x0000ff; break;
    default:
        depth = window->format->BitsPerPixel;
        r = window->format->Rmask, g = window->format->Gmask, b = window->format->Bmask;
    }
    if (picture && picture->format->BitsPerPixel == depth && picture->format->Rmask == r &&
        picture->format->Gmask == g && picture->format->Bmask == b)
        return true;
    if (picture) SDL_FreeSurface(picture);
    picture = SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, depth, r, g, b, 0);
    if (!picture) return false;
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0, 0, 0));
    return true;
}

// Fits the picture into what SDL gave, centred, and blacks the rest.
static void placePicture() {
    if (options.fullscreen) {
        fullScreenSize(window->w, window->h, &shownW, &shownH);
    } else {
        shownW = screenWidth * wantedWindowPercent() / 100;
        shownH = screenHeight * wantedWindowPercent() / 100;
    }
    // SDL may give a smaller window than asked.
    if (shownW > window->w || shownH > window->h) fullScreenSize(window->w, window->h, &shownW, &shownH);
    originX = window->w > shownW ? (window->w - shownW) / 2 : 0;
    originY = window->h > shownH ? (window->h - shownH) / 2 : 0;
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
    copier.reset();
    sharp.reset();
    presentAll = true;
}

static void dropPicture() {
    if (picture) SDL_FreeSurface(picture);
    picture = nullptr;
    game.screen = nullptr;
}

int setVideoMode() {
    bool first = game.screen == nullptr;
    if (first) {
        // A new run of SDL: what the last one left is gone with it.
        window = nullptr;
        if (!desktopFixed) desktopW = desktopH = -1;
        int dw, dh;
        desktopSize(&dw, &dh);
        setWindowIcon();
    }
    int result = 0;
    window = openMode();
    if (!window) {
        fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        if (first) {
            dropPicture();
            return -2;
        }
        // Never go on drawing without a screen: back to the mode we had,
        // and if even that is gone, end the game normally.
        result = -2;
        options.fullscreen = lastGoodFullscreen;
        options.windowPercent = lastGoodWindowPercent;
        window = openMode();
        if (!window) {
            fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
            dropPicture();
            game.quitRequested = 1;
            return -2;
        }
    }
    if (!makePicture()) {
        fprintf(stderr, "Couldn't make the picture: %s\n", SDL_GetError());
        dropPicture();
        if (!first) game.quitRequested = 1;
        return -2;
    }
    game.screen = picture;
    placePicture();
    printf("Set %dx%d at %d bits-per-pixel mode\n", screenWidth, screenHeight,
           game.screen->format->BitsPerPixel);
    SDL_WM_SetCaption("Gleamdeep 1.7", nullptr);
    setWindowIcon();
    char driver[80] = {0};
    if (!SDL_VideoDriverName(driver, sizeof driver)) driver[0] = 0;
    printf("VIDEO_DRIVER: %s\n", driver);
    printf("%s %dx%d, picture at scale %g\n", options.fullscreen ? "Full screen" : "Window", window->w,
           window->h, pictureScale());
    lastGoodFullscreen = options.fullscreen;
    lastGoodWindowPercent = options.windowPercent;
    return result;
}

void stepWindowScale(int delta) {
    if (!window || options.fullscreen || delta == 0) return;
    const int step = percentStep();
    const int now = 100 * shownW / screenWidth;
    // From a size off the steps, the first step goes to the nearest one.
    int target = delta > 0 ? (now / step + delta) * step : ((now + step - 1) / step + delta) * step;
    const int most = largestWindowPercent();
    if (target > most) target = most;
    if (target < 100) target = 100;
    if (target == now) return;
    options.windowPercent = target;
    setVideoMode();
}

double pictureScale() { return double(shownW) / screenWidth; }

void pictureSize(int* w, int* h) {
    *w = shownW;
    *h = shownH;
}

void pictureOrigin(int* x, int* y) {
    *x = originX;
    *y = originY;
}

void windowToPicture(int* x, int* y) {
    // The picture pixel whose block holds the window pixel.
    int px = (*x - originX) * screenWidth / shownW, py = (*y - originY) * screenHeight / shownH;
    if (*x < originX) px = 0;
    if (*y < originY) py = 0;
    *x = px < screenWidth ? px : screenWidth - 1;
    *y = py < screenHeight ? py : screenHeight - 1;
}

SDL_Surface* windowSurface() { return window; }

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
    if (got != static_cast<size_t>(size)) SDL_SetError("the file is shorter than it said");
    else if (!soundBitmapHeader(static_cast<const unsigned char*>(buf), got))
        SDL_SetError("damaged or unsupported BMP header");
    else if (SDL_RWops* rw = SDL_RWFromConstMem(buf, static_cast<int>(size))) s = SDL_LoadBMP_RW(rw, 1);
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

template <typename T>
static inline void keyedRows(const Uint8* s, int sPitch, Uint8* d, int dPitch, int w, int h, T key, T rgb,
                             T bits) {
    for (int y = 0; y < h; y++, s += sPitch, d += dPitch) {
        const T* from = reinterpret_cast<const T*>(s);
        T* to = reinterpret_cast<T*>(d);
        for (int x = 0; x < w; x++) to[x] = (from[x] & rgb) != key ? T(from[x] & bits) : to[x];
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
template <typename T>
__attribute__((target("avx2"), always_inline)) static inline __m256i keyedBlend(__m256i v, __m256i old,
                                                                                __m256i k, __m256i m,
                                                                                __m256i b) {
    const __m256i masked = _mm256_and_si256(v, m);
    const __m256i isKey = sizeof(T) == 2 ? _mm256_cmpeq_epi16(masked, k) : _mm256_cmpeq_epi32(masked, k);
    return _mm256_blendv_epi8(_mm256_and_si256(v, b), old, isKey);
}

// Cells are short rows (40 pixels): whole vectors only, the last one
// overlapping the one before, which writes the same pixels again (source
// and target never overlap), so no row ends in a scalar tail.
template <typename T>
__attribute__((target("avx2"))) static inline void keyedRowsVector(const Uint8* s, int sPitch, Uint8* d,
                                                                   int dPitch, int w, int h, T key, T rgb,
                                                                   T bits) {
    constexpr int lanes = 32 / sizeof(T);
    const __m256i k = sizeof(T) == 2 ? _mm256_set1_epi16(short(key)) : _mm256_set1_epi32(int(key));
    const __m256i m = sizeof(T) == 2 ? _mm256_set1_epi16(short(rgb)) : _mm256_set1_epi32(int(rgb));
    const __m256i b = sizeof(T) == 2 ? _mm256_set1_epi16(short(bits)) : _mm256_set1_epi32(int(bits));
    const int tail = w % lanes ? w - lanes : -1;
    for (int y = 0; y < h; y++, s += sPitch, d += dPitch) {
        // The tail's target is read before the stores it overlaps: reading
        // it back after them would stall the processor.
        __m256i tailFrom = _mm256_setzero_si256(), tailTo = _mm256_setzero_si256();
        if (tail >= 0) {
            tailFrom = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + tail * int(sizeof(T))));
            tailTo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + tail * int(sizeof(T))));
        }
        for (int x = 0; x + lanes <= w; x += lanes) {
            __m256i* at = reinterpret_cast<__m256i*>(d + x * int(sizeof(T)));
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x * int(sizeof(T))));
            _mm256_storeu_si256(at, keyedBlend<T>(v, _mm256_loadu_si256(at), k, m, b));
        }
        if (tail >= 0)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + tail * int(sizeof(T))),
                                keyedBlend<T>(tailFrom, tailTo, k, m, b));
    }
}

template <typename T>
__attribute__((target("avx2"), noinline)) static void keyedRowsAvx2(const Uint8* s, int sPitch, Uint8* d,
                                                                    int dPitch, int w, int h, T key, T rgb,
                                                                    T bits) {
    keyedRowsVector<T>(s, sPitch, d, dPitch, w, h, key, rgb, bits);
}
#endif

// The vectors where the processor has them and a row holds one.
template <typename T>
static void keyedRowsFast(const Uint8* s, int sPitch, Uint8* d, int dPitch, int w, int h, T key, T rgb,
                          T bits) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
    if (w >= int(32 / sizeof(T)) && cpuHasAvx2())
        return keyedRowsAvx2<T>(s, sPitch, d, dPitch, w, h, key, rgb, bits);
#endif
    keyedRows<T>(s, sPitch, d, dPitch, w, h, key, rgb, bits);
}

// SDL's generic keyed blit is slow; for the game's own case (same format,
// 16 or 32 bits, colour key or none, no alpha) this does the same copy.
template <typename T>
static void copyKeyed(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w,
                      int h) {
    const T key = static_cast<T>(src->format->colorkey & ~src->format->Amask);
    const T rgb = static_cast<T>(~src->format->Amask);
    // SDL writes only the colour bits of a keyed 32-bit pixel (its unused
    // byte comes out 0); 16-bit pixels are copied whole.
    const T bits = sizeof(T) == 4
                       ? static_cast<T>(src->format->Rmask | src->format->Gmask | src->format->Bmask)
                       : static_cast<T>(~0u);
    const Uint8* s = static_cast<const Uint8*>(src->pixels) + sy * src->pitch + sx * int(sizeof(T));
    Uint8* d = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch + dx * int(sizeof(T));
    keyedRowsFast<T>(s, src->pitch, d, dst->pitch, w, h, key, rgb, bits);
}

static bool plainCopyCase(const SDL_Surface* src, const SDL_Surface* dst) {
    const SDL_PixelFormat* a = src->format;
    const SDL_PixelFormat* b = dst->format;
    return src != dst && (a->BytesPerPixel == 2 || a->BytesPerPixel == 4) &&
           a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == 0 && b->Amask == 0 && !(src->flags & SDL_SRCALPHA) &&
           !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst) && src->pixels && dst->pixels;
}

int blitRect(SDL_Surface* src, int sx, int sy, int w, int h, int dx, int dy, SDL_Surface* dst) {
    if (!src) return 0;
    if (!dst) return -1;
    SDL_Rect from = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_Rect to = {static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
    if (!plainCopyCase(src, dst)) return SDL_BlitSurface(src, &from, dst, &to);
    // The clipping SDL_BlitSurface does: to the source, then to the target's
    // clip rectangle, on the same 16-bit values.
    int x = from.x, y = from.y, cw = from.w, ch = from.h, tx = to.x, ty = to.y;
    if (x < 0) cw += x, tx -= x, x = 0;
    if (cw > src->w - x) cw = src->w - x;
    if (y < 0) ch += y, ty -= y, y = 0;
    if (ch > src->h - y) ch = src->h - y;
    const SDL_Rect& clip = dst->clip_rect;
    int d = clip.x - tx;
    if (d > 0) cw -= d, tx += d, x += d;
    d = tx + cw - clip.x - clip.w;
    if (d > 0) cw -= d;
    d = clip.y - ty;
    if (d > 0) ch -= d, ty += d, y += d;
    d = ty + ch - clip.y - clip.h;
    if (d > 0) ch -= d;
    if (cw <= 0 || ch <= 0) return 0;
    if (!(src->flags & SDL_SRCCOLORKEY)) {
        const int bpp = src->format->BytesPerPixel;
        for (int r = 0; r < ch; r++)
            std::memcpy(static_cast<Uint8*>(dst->pixels) + (ty + r) * dst->pitch + tx * bpp,
                        static_cast<const Uint8*>(src->pixels) + (y + r) * src->pitch + x * bpp,
                        size_t(cw) * bpp);
    } else if (src->format->BytesPerPixel == 2) {
        copyKeyed<Uint16>(src, x, y, dst, tx, ty, cw, ch);
    } else {
        copyKeyed<Uint32>(src, x, y, dst, tx, ty, cw, ch);
    }
    return 0;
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
    SDL_Surface* s = game.screen;
    if (!s) return;
    Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    if (black == 0 && !SDL_MUSTLOCK(s) && s->pixels && s->clip_rect.x == 0 && s->clip_rect.y == 0 &&
        s->clip_rect.w == s->w && s->clip_rect.h == s->h)
        std::memset(s->pixels, 0, size_t(s->pitch) * s->h);
    else SDL_FillRect(s, nullptr, black);
}

void invalidatePresent() { presentAll = true; }

void presentScreen() {
    SDL_Surface* pic = game.screen;
    if (!pic || !window || pic->w != screenWidth || pic->h != screenHeight) return;
    const size_t rowBytes = size_t(pic->w) * pic->format->BytesPerPixel;
    if (shown.size() != rowBytes * pic->h) {
        shown.assign(rowBytes * pic->h, 0);
        presentAll = true;
    }
    if (SDL_MUSTLOCK(pic) && SDL_LockSurface(pic) != 0) return;
    // The band of rows that differ from what the window shows.
    int y0 = 0, y1 = pic->h, sentFrom = 0, sentTo = 0;
    auto row = [&](int y) { return static_cast<const Uint8*>(pic->pixels) + y * pic->pitch; };
    auto same = [&](int y) { return std::memcmp(row(y), &shown[y * rowBytes], rowBytes) == 0; };
    if (!presentAll) {
        while (y0 < y1 && same(y0)) y0++;
        while (y1 > y0 && same(y1 - 1)) y1--;
    }
    if (y0 < y1) {
        if (!SDL_MUSTLOCK(window) || SDL_LockSurface(window) == 0) {
            if (shownW % screenWidth == 0 && shownW / screenWidth == shownH / screenHeight &&
                shownH % screenHeight == 0) {
                const int scale = shownW / screenWidth;
                copier.copyRows(pic, window, scale, originX, originY, y0, y1);
                sentFrom = y0 * scale;
                sentTo = y1 * scale;
            } else {
                sharp.copyRows(pic, window, originX, originY, shownW, shownH, y0, y1, &sentFrom, &sentTo);
            }
            if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
        }
        for (int y = y0; y < y1; y++) std::memcpy(&shown[y * rowBytes], row(y), rowBytes);
    }
    if (SDL_MUSTLOCK(pic)) SDL_UnlockSurface(pic);
    if (presentAll) SDL_UpdateRect(window, 0, 0, 0, 0);
    else if (sentFrom < sentTo)
        SDL_UpdateRect(window, originX, originY + sentFrom, shownW, sentTo - sentFrom);
    presentAll = false;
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
