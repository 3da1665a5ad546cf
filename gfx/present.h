// Copies the game's 800x600 picture into the window in one pass: conversion
// to the window's pixel format and whole-number nearest-neighbour scaling.
// The colours are exactly those SDL's own blit gives for the same pair of
// formats (the tables are filled by SDL converting probe pixels), so the
// picture looks the same on every runtime.
#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

// A pixel loop built twice, for AVX2 and for any x86-64 processor; calls
// take the first where the processor has AVX2. Use:
//   GD_PIXEL_LOOP(void, name, (params...), (args...)) { body }
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
bool cpuHasAvx2();
#define GD_PIXEL_LOOP(ret, name, params, args)                                                         \
    static inline __attribute__((always_inline)) ret name##Body params;                                \
    __attribute__((target("avx2"), noinline)) static ret name##Avx2 params { return name##Body args; } \
    static ret name params { return cpuHasAvx2() ? name##Avx2 args : name##Body args; }                \
    static inline __attribute__((always_inline)) ret name##Body params
#else
#define GD_PIXEL_LOOP(ret, name, params, args) static inline ret name params
#endif

class PictureCopier {
public:
    PictureCopier() = default;
    ~PictureCopier();
    PictureCopier(const PictureCopier&) = delete;
    PictureCopier& operator=(const PictureCopier&) = delete;

    // Copies src rows [y0, y1) to dst at `scale`, with src's top-left at
    // (ox, oy) of dst. dst must hold the scaled rows. Both surfaces must be
    // software surfaces or locked by the caller.
    void copyRows(SDL_Surface* src, SDL_Surface* dst, int scale, int ox, int oy, int y0, int y1);
    // Forgets the formats (a new window or picture).
    void reset();

private:
    enum class Path { None, Shift565, SameFormat, Table, Library };
    void prepare(SDL_Surface* src, SDL_Surface* dst);
    void copyRowTable(const uint8_t* s, uint8_t* d, int w, int scale) const;

    uint32_t srcFormatKey[6] = {0}, dstFormatKey[6] = {0};
    Path path = Path::None;
    bool replicate = false;  // 565 to 8 bits repeats the top bits in the low ones
    int srcBytes = 0, dstBytes = 0;
    uint32_t table[4][256] = {};       // one per source byte, ORed together
    SDL_Surface* converted = nullptr;  // the library's conversion, for odd formats
};

// Fractional scales, drawn sharp: every picture pixel is first repeated to
// the next whole scale above the target, then the picture takes one linear
// step down to the target size. Each pixel keeps its size to within one
// blended edge, so nothing looks blurred and no column is wider than its
// neighbours. Colours are those the copier gives (SDL's own conversion).
class SharpScaler {
public:
    SharpScaler() = default;
    ~SharpScaler();
    SharpScaler(const SharpScaler&) = delete;
    SharpScaler& operator=(const SharpScaler&) = delete;

    // Picture rows [y0, y1) changed: redraws what they touch of the w x h
    // target whose top-left is (ox, oy) of dst. The first and one past the
    // last target row written go to *out0, *out1 (equal when none).
    void copyRows(SDL_Surface* src, SDL_Surface* dst, int ox, int oy, int w, int h, int y0, int y1,
                  int* out0 = nullptr, int* out1 = nullptr);
    // Forgets the formats and sizes (a new window or picture).
    void reset();

    // One axis: target pixel i blends source pixels `from[i]` and
    // `from[i] + 1` with weight `weight[i]` of 256 for the second.
    struct Taps {
        std::vector<int> from, weight;
        void fit(int source, int target);
    };

private:
    PictureCopier toRgb;
    SDL_Surface* rgb = nullptr;  // the picture as 0xRRGGBB words
    std::vector<uint32_t> wide;  // its rows, each already scaled across
    std::vector<uint32_t> line;  // one target row before the window's format
    Taps across, down;
    int targetW = 0, targetH = 0, srcW = 0, srcH = 0;
    uint32_t dstKey[6] = {0};
    bool direct = false;  // the window takes 0xRRGGBB words as they are
};

// The whole-number scale of a 800x600 picture that fits inside w x h (at
// least 1).
int fittingScale(int w, int h);
// The largest 4:3 size of the 800x600 picture that fits inside w x h, any
// scale (at least 800x600): both sides stay exact multiples of 4 and 3.
void fittingSize(int w, int h, int* pw, int* ph);
