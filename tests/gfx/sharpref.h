// Sharp scaling done the long way, to check the scaler against: the picture
// enlarged to the next whole scale by repeating pixels, then sampled with
// plain bilinear filtering at each target pixel's centre, in floating point.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>

namespace sharpref {

struct Tap {
    int a, b;  // the two source pixels
    double t;  // the weight of b
};

inline Tap tap(int source, int target, int i) {
    const int n = (target + source - 1) / source;
    const int big = n * source;
    double f = (i + 0.5) * big / target - 0.5;
    if (f < 0) f = 0;
    if (f > big - 1) f = big - 1;
    const int i0 = int(std::floor(f));
    const int i1 = i0 + 1 < big ? i0 + 1 : i0;
    return {i0 / n, i1 / n, f - i0};
}

// The 0xRRGGBB colour of target pixel (x, y) of a tw x th target.
inline uint32_t pixel(const std::function<uint32_t(int, int)>& source, int sw, int sh, int tw, int th, int x,
                      int y) {
    const Tap h = tap(sw, tw, x), v = tap(sh, th, y);
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        auto c = [&](int sx, int sy) { return double((source(sx, sy) >> shift) & 255); };
        const double top = c(h.a, v.a) * (1 - h.t) + c(h.b, v.a) * h.t;
        const double bottom = c(h.a, v.b) * (1 - h.t) + c(h.b, v.b) * h.t;
        out |= uint32_t(std::lround(top * (1 - v.t) + bottom * v.t)) << shift;
    }
    return out;
}

// The largest difference of one channel.
inline int channelDistance(uint32_t p, uint32_t q) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = int((p >> shift) & 255) - int((q >> shift) & 255);
        if (d < 0) d = -d;
        if (d > most) most = d;
    }
    return most;
}

}  // namespace sharpref
