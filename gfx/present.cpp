#include "gfx/present.h"

#include <SDL/SDL.h>

#include <cstring>

#include "core/gamestate.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
bool cpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The smaller of the two whole quotients, so both sides fit: a 1920x1080 window and a 640x480
// screen give 3 and 2, hence 2. A window smaller than the screen still gets 1.
int fittingScale(int w, int h) {
    int s = w / screenWidth < h / screenHeight ? w / screenWidth : h / screenHeight;
    return s < 1 ? 1 : s;
}

void fittingSize(int w, int h, int* pw, int* ph) {
    // Whole units of 4x3 pixels, so the picture keeps its shape exactly.
    int units = w / 4 < h / 3 ? w / 4 : h / 3;
    if (units < screenWidth / 4) units = screenWidth / 4;
    *pw = units * 4;
    *ph = units * 3;
}

PictureCopier::~PictureCopier() { reset(); }

// With the path at None, the next copyRows prepares again.
void PictureCopier::reset() {
    if (converted) SDL_FreeSurface(converted);
    converted = nullptr;
    path = Path::None;
    std::memset(srcFormatKey, 0, sizeof srcFormatKey);
    std::memset(dstFormatKey, 0, sizeof dstFormatKey);
}

// Formats are compared by these values and not by pointer, so another surface with the same layout
// can go on using the prepared path.
static void formatKey(const SDL_PixelFormat* f, uint32_t key[6]) {
    key[0] = f->BitsPerPixel | uint32_t(f->BytesPerPixel) << 8;
    key[1] = f->Rmask;
    key[2] = f->Gmask;
    key[3] = f->Bmask;
    key[4] = f->Amask;
    key[5] = f->palette ? 1 : 0;
}

// The lowest byte comes first, as in storePixel, so byte b in memory is bits 8b to 8b+7 of the
// value and selects from row b of the tables.
static uint32_t loadPixel(const uint8_t* p, int bytes) {
    switch (bytes) {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

static void storePixel(uint8_t* p, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; i++) p[i] = uint8_t(v >> (8 * i));
}

// Widens 5, 6 and 5 bits to 8 each. 0xffff gives 0xf8fcf8 when the low bits stay zero, and
// 0xffffff when replicate fills them from the top bits.
static uint32_t shift565(uint32_t p, bool replicate) {
    uint32_t r = (p >> 8) & 0xf8, g = (p >> 3) & 0xfc, b = (p << 3) & 0xf8;
    if (replicate) {
        r |= r >> 5;
        g |= g >> 6;
        b |= b >> 5;
    }
    return r << 16 | g << 8 | b;
}

// SDL converts every probe pixel; the results become the tables, and the
// fast paths are taken only where they give the same value for every pixel.
void PictureCopier::prepare(SDL_Surface* src, SDL_Surface* dst) {
    reset();
    formatKey(src->format, srcFormatKey);
    formatKey(dst->format, dstFormatKey);
    srcBytes = src->format->BytesPerPixel;
    dstBytes = dst->format->BytesPerPixel;
    path = Path::Library;
    if (srcBytes < 1 || srcBytes > 4 || dstBytes < 2 || dstBytes > 4 || dst->format->palette) {
        converted = SDL_ConvertSurface(src, dst->format, SDL_SWSURFACE);
        if (!converted) path = Path::None;
        return;
    }
    // Row b holds every value of source byte b with the other bytes zero.
    SDL_Surface* probe =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, src->format->BitsPerPixel, src->format->Rmask,
                             src->format->Gmask, src->format->Bmask, src->format->Amask);
    if (!probe) {
        // No memory for the probe: let the library convert, as for any odd format.
        converted = SDL_ConvertSurface(src, dst->format, SDL_SWSURFACE);
        if (!converted) path = Path::None;
        return;
    }
    if (src->format->palette && probe->format->palette)
        SDL_SetColors(probe, src->format->palette->colors, 0, src->format->palette->ncolors);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            uint32_t v = y < srcBytes ? uint32_t(x) << (8 * y) : 0;
            // Beyond the byte rows: whole pixels to check the tables against.
            if (y >= 4) v = srcBytes == 2 ? uint32_t(y << 8 | x) : uint32_t(x * 2654435761u ^ y * 40503u);
            if (srcBytes < 4) v &= (1u << (8 * srcBytes)) - 1;
            storePixel(static_cast<uint8_t*>(probe->pixels) + y * probe->pitch + x * srcBytes, srcBytes, v);
        }
    SDL_Surface* out = SDL_ConvertSurface(probe, dst->format, SDL_SWSURFACE);
    bool ok = out != nullptr;
    if (ok) {
        auto at = [&](int x, int y) {
            return loadPixel(static_cast<const uint8_t*>(out->pixels) + y * out->pitch + x * dstBytes,
                             dstBytes);
        };
        for (int b = 0; b < 4; b++)
            for (int x = 0; x < 256; x++) table[b][x] = b < srcBytes ? at(x, b) : 0;
        for (int y = 4; y < 256 && ok; y++)
            for (int x = 0; x < 256 && ok; x++) {
                uint32_t v = loadPixel(
                    static_cast<const uint8_t*>(probe->pixels) + y * probe->pitch + x * srcBytes, srcBytes);
                uint32_t t = 0;
                for (int b = 0; b < srcBytes; b++) t |= table[b][(v >> (8 * b)) & 255];
                ok = t == at(x, y);
            }
        SDL_FreeSurface(out);
    }
    SDL_FreeSurface(probe);
    if (!ok) {
        converted = SDL_ConvertSurface(src, dst->format, SDL_SWSURFACE);
        if (!converted) path = Path::None;
        return;
    }
    path = Path::Table;
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    if (srcBytes == dstBytes && sf->Rmask == df->Rmask && sf->Gmask == df->Gmask && sf->Bmask == df->Bmask &&
        !sf->palette) {
        bool same = true;
        for (int b = 0; b < srcBytes && same; b++)
            for (uint32_t x = 0; x < 256 && same; x++) same = table[b][x] == x << (8 * b);
        if (same) path = Path::SameFormat;
    }
    if (path == Path::Table && srcBytes == 2 && dstBytes == 4 && sf->Rmask == 0xf800 && sf->Gmask == 0x07e0 &&
        sf->Bmask == 0x001f && df->Rmask == 0xff0000 && df->Gmask == 0x00ff00 && df->Bmask == 0x0000ff) {
        for (int rep = 0; rep < 2; rep++) {
            bool match = true;
            for (uint32_t p = 0; p < 65536 && match; p++)
                match = shift565(p, rep != 0) == (table[0][p & 255] | table[1][p >> 8]);
            if (match) {
                path = Path::Shift565;
                replicate = rep != 0;
                break;
            }
        }
    }
}

void PictureCopier::copyRowTable(const uint8_t* s, uint8_t* d, int w, int scale) const {
    if (srcBytes == 2 && dstBytes == 4) {
        // A 16-bit picture in a 32-bit window whose library rounds its own
        // way (sdl12-compat): one word per pixel, no byte-wise stores.
        auto* out = reinterpret_cast<uint32_t*>(d);
        for (int x = 0; x < w; x++, s += 2) {
            const uint32_t v = table[0][s[0]] | table[1][s[1]];
            for (int i = 0; i < scale; i++) *out++ = v;
        }
        return;
    }
    for (int x = 0; x < w; x++, s += srcBytes) {
        uint32_t v = 0;
        for (int b = 0; b < srcBytes; b++) v |= table[b][s[b]];
        for (int i = 0; i < scale; i++, d += dstBytes) storePixel(d, dstBytes, v);
    }
}

// Kept free of branches inside so that the compiler vectorises them.
GD_PIXEL_LOOP(void, row565, (const uint16_t* s, uint32_t* d, int w, bool replicate), (s, d, w, replicate)) {
    if (replicate)
        for (int x = 0; x < w; x++) d[x] = shift565(s[x], true);
    else
        for (int x = 0; x < w; x++) d[x] = shift565(s[x], false);
}

// Both rows of a doubled row at once: the second is not read back.
GD_PIXEL_LOOP(void, row565x2, (const uint16_t* s, uint32_t* d0, uint32_t* d1, int w, bool replicate),
              (s, d0, d1, w, replicate)) {
    for (int x = 0; x < w; x++) {
        uint32_t v = shift565(s[x], replicate);
        d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = v;
    }
}

GD_PIXEL_LOOP(void, double32, (const uint32_t* s, uint32_t* d0, uint32_t* d1, int w), (s, d0, d1, w)) {
    for (int x = 0; x < w; x++) d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = s[x];
}

template <typename T>
static void widen(const T* s, T* d, int w, int scale) {
    if (scale == 2) {
        for (int x = 0; x < w; x++) d[2 * x] = d[2 * x + 1] = s[x];
        return;
    }
    // Must run forwards, because s may be the tail of d. With w = 4 and scale 3 the source sits at
    // 8 to 11: pixel 0 fills 0 to 2, and pixel 3, read from 11, fills 9 to 11 after the pixels
    // stored at 9 and 10 have been used.
    for (int x = 0; x < w; x++)
        for (int i = 0; i < scale; i++) *d++ = s[x];
}

static void widenBytes(const uint8_t* s, uint8_t* d, int w, int bytes, int scale) {
    switch (bytes) {
    case 2: widen(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint16_t*>(d), w, scale); return;
    case 4: widen(reinterpret_cast<const uint32_t*>(s), reinterpret_cast<uint32_t*>(d), w, scale); return;
    default:
        for (int x = 0; x < w; x++, s += bytes)
            for (int i = 0; i < scale; i++, d += bytes) std::memcpy(d, s, bytes);
    }
}

void PictureCopier::copyRows(SDL_Surface* src, SDL_Surface* dst, int scale, int ox, int oy, int y0, int y1) {
    if (!src || !dst || scale < 1) return;
    uint32_t sk[6], dk[6];
    formatKey(src->format, sk);
    formatKey(dst->format, dk);
    if (path == Path::None || std::memcmp(sk, srcFormatKey, sizeof sk) != 0 ||
        std::memcmp(dk, dstFormatKey, sizeof dk) != 0)
        prepare(src, dst);
    if (path == Path::None) return;
    // Clip to both surfaces.
    if (y0 < 0) y0 = 0;
    if (y1 > src->h) y1 = src->h;
    int w = src->w;
    if (ox < 0 || oy < 0 || ox + w * scale > dst->w) return;
    if (oy + y1 * scale > dst->h) y1 = (dst->h - oy) / scale;
    if (y0 >= y1) return;
    if (path == Path::Library) {
        SDL_Rect r = {0, static_cast<Sint16>(y0), static_cast<Uint16>(w), static_cast<Uint16>(y1 - y0)};
        if (SDL_BlitSurface(src, &r, converted, &r) != 0) return;
    }
    const int rowBytes = w * scale * dstBytes;
    for (int y = y0; y < y1; y++) {
        const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + y * src->pitch;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + (oy + y * scale) * dst->pitch + ox * dstBytes;
        switch (path) {
        case Path::Shift565:
            if (scale == 1)
                row565(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint32_t*>(d), w, replicate);
            else if (scale == 2) {
                row565x2(reinterpret_cast<const uint16_t*>(s), reinterpret_cast<uint32_t*>(d),
                         reinterpret_cast<uint32_t*>(d + dst->pitch), w, replicate);
                continue;
            } else {
                // Convert once at scale 1 to the row's end, then widen from there.
                uint32_t* tmp = reinterpret_cast<uint32_t*>(d) + w * (scale - 1);
                row565(reinterpret_cast<const uint16_t*>(s), tmp, w, replicate);
                widen(tmp, reinterpret_cast<uint32_t*>(d), w, scale);
            }
            break;
        case Path::SameFormat:
            if (scale == 1) {
                std::memcpy(d, s, size_t(w) * dstBytes);
            } else if (scale == 2 && dstBytes == 4) {
                double32(reinterpret_cast<const uint32_t*>(s), reinterpret_cast<uint32_t*>(d),
                         reinterpret_cast<uint32_t*>(d + dst->pitch), w);
                continue;
            } else {
                widenBytes(s, d, w, dstBytes, scale);
            }
            break;
        case Path::Table: copyRowTable(s, d, w, scale); break;
        case Path::Library: {
            const uint8_t* c = static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch;
            if (scale == 1) std::memcpy(d, c, size_t(w) * dstBytes);
            else widenBytes(c, d, w, dstBytes, scale);
            break;
        }
        case Path::None: return;
        }
        for (int i = 1; i < scale; i++) std::memcpy(d + i * dst->pitch, d, rowBytes);
    }
}

void SharpScaler::Taps::fit(int source, int target) {
    from.assign(target, 0);
    weight.assign(target, 0);
    if (source < 1 || target < 1) return;
    // Target pixel i samples the whole-number enlargement (n times, the
    // next whole scale) at its own centre, linearly between two of its
    // pixels: f = (i + 1/2) * n * source / target - 1/2, kept in integers.
    const int64_t n = (int64_t(target) + source - 1) / source;
    const int64_t big = n * source, den = 2 * int64_t(target);
    for (int i = 0; i < target; i++) {
        const int64_t num = (2 * int64_t(i) + 1) * big - target;
        int64_t at = 0, t = 0;
        if (num > 0) {
            at = num / den;
            t = ((num % den) * 512 + den) / (2 * den);
            if (t >= 256) at++, t = 0;
        }
        if (at >= big - 1) at = big - 1, t = 0;
        const int a = int(at / n), b = int((at + 1) / n);
        from[i] = a;
        weight[i] = b == a ? 0 : int(t);
    }
}

SharpScaler::~SharpScaler() { reset(); }

void SharpScaler::reset() {
    if (rgb) SDL_FreeSurface(rgb);
    rgb = nullptr;
    toRgb.reset();
    targetW = targetH = srcW = srcH = 0;
    std::memset(dstKey, 0, sizeof dstKey);
}

// (256 - t) parts of p and t parts of q, per channel, rounded.
static inline uint32_t blend(uint32_t p, uint32_t q, uint32_t t) {
    const uint32_t u = 256 - t;
    const uint32_t rb = ((p & 0xff00ff) * u + (q & 0xff00ff) * t + 0x800080) >> 8;
    const uint32_t g = ((p & 0x00ff00) * u + (q & 0x00ff00) * t + 0x008000) >> 8;
    return (rb & 0xff00ff) | (g & 0x00ff00);
}

void SharpScaler::copyRows(SDL_Surface* src, SDL_Surface* dst, int ox, int oy, int w, int h, int y0, int y1,
                           int* out0, int* out1) {
    if (out0) *out0 = 0;
    if (out1) *out1 = 0;
    if (!src || !dst || w < 1 || h < 1 || ox < 0 || oy < 0 || ox + w > dst->w || oy + h > dst->h) return;
    uint32_t dk[6];
    formatKey(dst->format, dk);
    if (!rgb || w != targetW || h != targetH || src->w != srcW || src->h != srcH ||
        std::memcmp(dk, dstKey, sizeof dk) != 0) {
        reset();
        rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, src->w, src->h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
        if (!rgb) return;
        srcW = src->w;
        srcH = src->h;
        targetW = w;
        targetH = h;
        std::memcpy(dstKey, dk, sizeof dk);
        across.fit(srcW, w);
        down.fit(srcH, h);
        wide.assign(size_t(srcH) * w, 0);
        line.assign(w, 0);
        const SDL_PixelFormat* f = dst->format;
        direct = f->BytesPerPixel == 4 && !f->palette && f->Rmask == 0xff0000 && f->Gmask == 0x00ff00 &&
                 f->Bmask == 0x0000ff && SDL_MapRGB(dst->format, 0x12, 0x34, 0x56) == 0x123456u;
        // Nothing of the picture is known yet.
        y0 = 0;
        y1 = srcH;
    }
    if (y0 < 0) y0 = 0;
    if (y1 > srcH) y1 = srcH;
    if (y0 >= y1) return;
    toRgb.copyRows(src, rgb, 1, 0, 0, y0, y1);
    for (int y = y0; y < y1; y++) {
        const uint32_t* s =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
        uint32_t* d = &wide[size_t(y) * w];
        for (int x = 0; x < w; x++) {
            const int a = across.from[x], t = across.weight[x];
            d[x] = t ? blend(s[a], s[a + 1], uint32_t(t)) : s[a];
        }
    }
    // The target rows that read a changed picture row.
    int first = -1, last = -1;
    for (int y = 0; y < h; y++) {
        const int a = down.from[y], b = down.weight[y] ? a + 1 : a;
        if (b >= y0 && a < y1) {
            if (first < 0) first = y;
            last = y;
        }
    }
    if (first < 0) return;
    const int bytes = dst->format->BytesPerPixel;
    for (int y = first; y <= last; y++) {
        const uint32_t* p = &wide[size_t(down.from[y]) * w];
        const uint32_t t = uint32_t(down.weight[y]);
        uint8_t* row = static_cast<uint8_t*>(dst->pixels) + (oy + y) * dst->pitch + ox * bytes;
        uint32_t* out = direct ? reinterpret_cast<uint32_t*>(row) : line.data();
        if (!t) {
            std::memcpy(out, p, size_t(w) * 4);
        } else {
            const uint32_t* q = p + w;
            for (int x = 0; x < w; x++) out[x] = blend(p[x], q[x], t);
        }
        if (!direct)
            for (int x = 0; x < w; x++)
                storePixel(row + x * bytes, bytes,
                           SDL_MapRGB(dst->format, Uint8(out[x] >> 16), Uint8(out[x] >> 8), Uint8(out[x])));
    }
    if (out0) *out0 = first;
    if (out1) *out1 = last + 1;
}
