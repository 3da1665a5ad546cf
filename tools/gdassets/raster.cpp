#include "tools/gdassets/raster.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

Col rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f}; }
// t isn't clamped, so values outside 0 to 1 go past the two colours.
Col mix(Col a, Col b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Col mul(Col a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Col add(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Eased ramp from 0 at e0 to 1 at e1, flat at both ends. With e0 above e1 the ramp falls; the two
// must differ, as their distance is the divisor.
float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// ---- shapes ---------------------------------------------------------------

Shape circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }

// The box has to cover every point the test accepts, because painting visits no sample beyond it.
// This holds for each shape below.
Shape ellipse(float cx, float cy, float rx, float ry) {
    return {{cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) {
                float u = (x - cx) / rx, v = (y - cy) / ry;
                return u * u + v * v <= 1.f;
            }};
}

Shape rect(float x0, float y0, float x1, float y1) {
    // Left and top edges belong to the rectangle, right and bottom don't, so neighbours that share
    // an edge neither overlap nor leave a gap.
    return {{x0, y0, x1, y1}, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }};
}

Shape roundRect(float x0, float y0, float x1, float y1, float r) {
    return {{x0, y0, x1, y1}, [=](float x, float y) {
                if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
                // Moves the point to the nearest spot of the rectangle shrunk by r and tests the
                // distance to it. Along straight sides that distance is at most r; only the
                // corners are cut. r should be no more than half the shorter side.
                float cx = std::min(std::max(x, x0 + r), x1 - r);
                float cy = std::min(std::max(y, y0 + r), y1 - r);
                float dx = x - cx, dy = y - cy;
                return dx * dx + dy * dy <= r * r;
            }};
}

Shape poly(const std::vector<Pt>& pts) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Pt& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    // The points are copied into the test, so the shape may outlive the caller's vector.
    return {b, [pts](float x, float y) {
                bool inside = false;
                size_t n = pts.size();
                // Even-odd rule: counts the edges to the right of the point. j trails i and starts
                // at the last point, which closes the polygon.
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    const Pt& a = pts[i];
                    const Pt& c = pts[j];
                    // Counts an edge when its ends lie on different sides of y, so a vertex at
                    // that height isn't counted twice. Level edges are skipped, which keeps the
                    // division below from dividing by zero.
                    if ((a.y > y) != (c.y > y)) {
                        float xi = a.x + (y - a.y) * (c.x - a.x) / (c.y - a.y);
                        if (x < xi) inside = !inside;
                    }
                }
                return inside;
            }};
}

Shape segment(float x0, float y0, float x1, float y1, float width) {
    float r = width / 2;
    Box b{std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r};
    return {b, [=](float x, float y) {
                float vx = x1 - x0, vy = y1 - y0;
                float l2 = vx * vx + vy * vy;
                // Position of the nearest point along the line, 0 to 1 after clamping, which gives
                // the stroke round ends. A segment without length becomes a disc.
                float t = l2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / l2 : 0;
                t = clamp01(t);
                float dx = x - (x0 + vx * t), dy = y - (y0 + vy * t);
                return dx * dx + dy * dy <= r * r;
            }};
}

Shape ring(float cx, float cy, float r0, float r1) {
    return {{cx - r1, cy - r1, cx + r1, cy + r1}, [=](float x, float y) {
                float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return d >= r0 * r0 && d <= r1 * r1;
            }};
}

Shape unite(const Shape& a, const Shape& b) {
    Box bx{std::min(a.box.x0, b.box.x0), std::min(a.box.y0, b.box.y0), std::max(a.box.x1, b.box.x1),
           std::max(a.box.y1, b.box.y1)};
    return {bx, [a, b](float x, float y) { return a.in(x, y) || b.in(x, y); }};
}

// If the boxes don't meet, the result is inverted (x0 above x1) and the painting loops don't run.
Shape intersect(const Shape& a, const Shape& b) {
    Box bx{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
           std::min(a.box.y1, b.box.y1)};
    return {bx, [a, b](float x, float y) { return a.in(x, y) && b.in(x, y); }};
}

// Taking away can't enlarge a, so its box still fits.
Shape subtract(const Shape& a, const Shape& b) {
    return {a.box, [a, b](float x, float y) { return a.in(x, y) && !b.in(x, y); }};
}

// spanOf cuts this box down to the canvas.
Shape everywhere() {
    return {{-1e5f, -1e5f, 1e5f, 1e5f}, [](float, float) { return true; }};
}

// Joins the segments by their round ends, which makes round corners. One point gives a dot, an
// empty list a dot at the origin. Each point adds another nested test, so long paths cost more per
// sample.
Shape strokePath(const std::vector<Pt>& pts, float width) {
    if (pts.size() < 2) return circle(pts.empty() ? 0 : pts[0].x, pts.empty() ? 0 : pts[0].y, width / 2);
    Shape s = segment(pts[0].x, pts[0].y, pts[1].x, pts[1].y, width);
    for (size_t i = 2; i < pts.size(); i++)
        s = unite(s, segment(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, width));
    return s;
}

std::vector<Pt> regular(float cx, float cy, float r, int n, float rot) {
    std::vector<Pt> v;
    for (int i = 0; i < n; i++) {
        float a = rot + 6.2831853f * i / n;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// Alternates between r1 at even and r0 at odd corners: n = 5 gives 10 points, 36 degrees apart,
// starting with a tip at angle rot when r1 is the larger.
std::vector<Pt> star(float cx, float cy, float r0, float r1, int n, float rot) {
    std::vector<Pt> v;
    for (int i = 0; i < 2 * n; i++) {
        float a = rot + 3.14159265f * i / n;
        float r = (i % 2) ? r0 : r1;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// ---- noise ----------------------------------------------------------------

uint32_t hash32(uint32_t a, uint32_t b, uint32_t c) {
    // Depends on its arguments alone and keeps no state, so the same picture comes out whatever
    // the drawing order or thread.
    uint32_t h = 0x9e3779b9u ^ a;
    h = (h ^ (h >> 16)) * 0x85ebca6bu;
    h ^= b * 0xc2b2ae35u;
    h = (h ^ (h >> 13)) * 0x27d4eb2fu;
    h ^= c * 0x165667b1u;
    h = (h ^ (h >> 15)) * 0x85ebca6bu;
    return h ^ (h >> 16);
}

// The upper 24 bits fit a float exactly, so the result stays below 1.
float hashf(uint32_t a, uint32_t b, uint32_t c) { return (hash32(a, b, c) >> 8) / 16777216.f; }

float vnoise(float x, float y, uint32_t seed) {
    // floor, not a cast, keeps the cells even below zero: -0.3 lies in cell -1 at 0.7. A cast
    // would put it in cell 0.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // Eased weights make the slope level out at the cell borders, so the grid doesn't show as
    // creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto h = [&](int a, int b) { return hashf(uint32_t(a), uint32_t(b), seed); };
    float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds octaves of half the strength and about twice the detail, each with its own seed. Dividing
// by the summed strengths (0.875 for three octaves) keeps the result in the range of vnoise.
// octaves must be at least 1, or this divides zero by zero.
float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; i++) {
        sum += amp * vnoise(x, y, seed + uint32_t(i) * 1013u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// ---- images ---------------------------------------------------------------

void Image::over(const Image& src, int x, int y) {
    for (int j = 0; j < src.h; j++) {
        int ty = y + j;
        // Parts that fall outside the target are skipped, so x and y may be negative.
        if (ty < 0 || ty >= h) continue;
        for (int i = 0; i < src.w; i++) {
            int tx = x + i;
            if (tx < 0 || tx >= w) continue;
            const RGBA& s = src.at(i, j);
            RGBA& d = at(tx, ty);
            float k = 1 - s.a;
            d.r = s.r + d.r * k;
            d.g = s.g + d.g * k;
            d.b = s.b + d.b * k;
            d.a = s.a + d.a * k;
        }
    }
}

Image Image::resized(int nw, int nh) const {
    Image out(nw, nh);
    for (int j = 0; j < nh; j++)
        for (int i = 0; i < nw; i++) {
            // Box filter over the source footprint.
            int x0 = i * w / nw, x1 = std::max(x0 + 1, (i + 1) * w / nw);
            // Integer bounds share out the source without gaps: 10 rows into 4 give 0-2, 2-5, 5-7
            // and 7-10. When enlarging, a range could be empty; the max keeps one pixel in it, so
            // n isn't 0.
            int y0 = j * h / nh, y1 = std::max(y0 + 1, (j + 1) * h / nh);
            RGBA acc;
            int n = 0;
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) {
                    const RGBA& p = at(x, y);
                    acc.r += p.r;
                    acc.g += p.g;
                    acc.b += p.b;
                    acc.a += p.a;
                    n++;
                }
            // Averaging premultiplied values keeps transparent pixels from bleeding their colour
            // into the edge.
            out.at(i, j) = {acc.r / n, acc.g / n, acc.b / n, acc.a / n};
        }
    return out;
}

// ---- canvas ---------------------------------------------------------------

Canvas::Canvas(int w_, int h_, int ss_) : w(w_), h(h_), ss(ss_), px(size_t(w_ * ss_) * (h_ * ss_)) {}

namespace {
// Range of fine pixels; x1 and y1 are one past the end.
struct Span {
    int x0, y0, x1, y1;
};
// Scales a box to fine pixels, with one pixel to spare for rounding, and cuts it to the canvas.
// The painting loops index px without further checks and rely on this.
Span spanOf(const Canvas& c, const Box& b) {
    int W = c.w * c.ss, H = c.h * c.ss;
    Span s;
    s.x0 = std::max(0, int(std::floor(b.x0 * c.ss)) - 1);
    s.y0 = std::max(0, int(std::floor(b.y0 * c.ss)) - 1);
    s.x1 = std::min(W, int(std::ceil(b.x1 * c.ss)) + 1);
    s.y1 = std::min(H, int(std::ceil(b.y1 * c.ss)) + 1);
    return s;
}

// Alpha channel dilated by a disc of radius r (in hi-res pixels).
std::vector<float> dilate(const Canvas& c, float r) {
    int W = c.w * c.ss, H = c.h * c.ss;
    int R = int(std::ceil(r));
    std::vector<float> out(size_t(W) * H, 0.f);
    // Separable would be a square; a disc looks right for rounded outlines.
    std::vector<int> reach(size_t(2 * R + 1));
    for (int dy = -R; dy <= R; dy++)
        reach[dy + R] = int(std::floor(std::sqrt(std::max(0.f, r * r - dy * dy))));
    // Row-wise maxima for each half width, then combine over rows.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float a = c.px[size_t(y) * W + x].a;
            if (a <= 0) continue;
            for (int dy = -R; dy <= R; dy++) {
                int yy = y + dy;
                if (yy < 0 || yy >= H) continue;
                int rr = reach[dy + R];
                int xa = std::max(0, x - rr), xb = std::min(W - 1, x + rr);
                float* row = &out[size_t(yy) * W];
                for (int xx = xa; xx <= xb; xx++)
                    if (row[xx] < a) row[xx] = a;
            }
        }
    return out;
}

// Blurs rows into tmp and columns back into a, twice over; the second round turns the flat box
// into a softer falloff. A radius of 0 leaves a as it is.
void boxBlur(std::vector<float>& a, int W, int H, int r) {
    if (r <= 0) return;
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 2; pass++) {
        for (int y = 0; y < H; y++) {
            float acc = 0;
            int n = 0;
            // Keeps a running sum, adding the pixel that enters the window and taking off the one
            // that leaves, so the cost doesn't grow with r. Starting at -r fills the window before
            // the first pixel is written.
            for (int x = -r; x < W + r; x++) {
                if (x + r < W && x + r >= 0) {
                    acc += a[size_t(y) * W + x + r];
                    n++;
                }
                if (x - r - 1 >= 0) {
                    acc -= a[size_t(y) * W + x - r - 1];
                    n--;
                }
                // Divides by the full window at the borders too, so what lies outside counts as
                // transparent: with r = 1 the first pixel is (p0 + p1) / 3.
                if (x >= 0 && x < W) tmp[size_t(y) * W + x] = acc / float(2 * r + 1);
            }
        }
        for (int x = 0; x < W; x++) {
            float acc = 0;
            for (int y = -r; y < H + r; y++) {
                if (y + r < H && y + r >= 0) acc += tmp[size_t(y + r) * W + x];
                if (y - r - 1 >= 0) acc -= tmp[size_t(y - r - 1) * W + x];
                if (y >= 0 && y < H) a[size_t(y) * W + x] = acc / float(2 * r + 1);
            }
        }
    }
}

void beneath(Canvas& c, const std::vector<float>& alpha, Col col, float k) {
    for (size_t i = 0; i < c.px.size(); i++) {
        float ua = clamp01(alpha[i] * k);
        if (ua <= 0) continue;
        RGBA& d = c.px[i];
        // Adds colour just to the share that is still uncovered: over alpha 0.75 a full layer adds
        // 0.25. Opaque pixels don't change.
        float f = (1 - d.a) * ua;
        d.r += col.r * f;
        d.g += col.g * f;
        d.b += col.b * f;
        d.a += f;
    }
}
}  // namespace

void Canvas::fill(const Shape& s, const Shader& sh, float opacity) {
    Span sp = spanOf(*this, s.box);
    int W = w * ss;
    float inv = 1.f / ss;
    for (int y = sp.y0; y < sp.y1; y++) {
        // Samples at the centre of the fine pixel: with ss = 4 the first is at 0.125.
        float fy = (y + 0.5f) * inv;
        for (int x = sp.x0; x < sp.x1; x++) {
            float fx = (x + 0.5f) * inv;
            if (!s.in(fx, fy)) continue;
            Col c = sh(fx, fy);
            RGBA& d = px[size_t(y) * W + x];
            float a = opacity, k = 1 - a;
            // A shader may overshoot 0 to 1; clamping before multiplying by a keeps colour from
            // exceeding alpha.
            d.r = clamp01(c.r) * a + d.r * k;
            d.g = clamp01(c.g) * a + d.g * k;
            d.b = clamp01(c.b) * a + d.b * k;
            d.a = a + d.a * k;
        }
    }
}

void Canvas::fill(const Shape& s, Col c, float opacity) {
    fill(
        s, [c](float, float) { return c; }, opacity);
}

// Adds light to what is painted and leaves alpha alone. Of amount only the red part is read, and
// it is scaled by the pixel's alpha, so empty pixels stay empty. The min keeps colour within
// alpha, as premultiplied values require.
void Canvas::light(const Shape& s, const Shader& amount, Col c) {
    Span sp = spanOf(*this, s.box);
    int W = w * ss;
    float inv = 1.f / ss;
    for (int y = sp.y0; y < sp.y1; y++)
        for (int x = sp.x0; x < sp.x1; x++) {
            float fx = (x + 0.5f) * inv, fy = (y + 0.5f) * inv;
            if (!s.in(fx, fy)) continue;
            RGBA& d = px[size_t(y) * W + x];
            float k = amount(fx, fy).r * d.a;
            d.r = std::min(d.a, d.r + c.r * k);
            d.g = std::min(d.a, d.g + c.g * k);
            d.b = std::min(d.a, d.b + c.b * k);
        }
}

// Multiplies the painted colour by a factor per channel. Factors above 1 brighten, up to the
// pixel's alpha.
void Canvas::tint(const Shape& s, const Shader& factor) {
    Span sp = spanOf(*this, s.box);
    int W = w * ss;
    float inv = 1.f / ss;
    for (int y = sp.y0; y < sp.y1; y++)
        for (int x = sp.x0; x < sp.x1; x++) {
            float fx = (x + 0.5f) * inv, fy = (y + 0.5f) * inv;
            if (!s.in(fx, fy)) continue;
            RGBA& d = px[size_t(y) * W + x];
            Col f = factor(fx, fy);
            d.r = std::min(d.a, d.r * f.r);
            d.g = std::min(d.a, d.g * f.g);
            d.b = std::min(d.a, d.b * f.b);
        }
}

// Works from all alpha painted so far, so a second call puts its line around the first.
void Canvas::outline(float r, Col c) { beneath(*this, dilate(*this, r * ss), c, 1.f); }

void Canvas::shadow(float dx, float dy, float blur, float strength) {
    int W = w * ss, H = h * ss;
    std::vector<float> a(px.size(), 0.f);
    // The offset is rounded to whole fine pixels: 1.5 with ss = 4 moves by 6.
    int ox = int(std::lround(dx * ss)), oy = int(std::lround(dy * ss));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) a[size_t(y) * W + x] = px[size_t(sy) * W + sx].a;
        }
    // Half the radius, because boxBlur runs twice: blur 4 with ss = 4 gives radius 8, and two
    // rounds reach 16 fine pixels, which is 4 in the picture.
    boxBlur(a, W, H, int(std::lround(blur * ss / 2)));
    beneath(*this, a, Col{0.01f, 0.01f, 0.02f}, strength);
}

void Canvas::glow(float r, Col c, float strength) {
    int W = w * ss, H = h * ss;
    // Grows the shape by half of r first, so the light is still strong at the edge after the blur.
    std::vector<float> a = dilate(*this, r * ss * 0.5f);
    boxBlur(a, W, H, int(std::lround(r * ss / 2)));
    beneath(*this, a, c, strength);
}

void Canvas::clip(const Shape& s) {
    int W = w * ss, H = h * ss;
    float inv = 1.f / ss;
    // Walks the whole canvas and not the shape's box, since the pixels to erase are those outside
    // it.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (!s.in((x + 0.5f) * inv, (y + 0.5f) * inv)) px[size_t(y) * W + x] = RGBA{};
}

Image Canvas::resolve() const {
    Image img(w, h);
    int W = w * ss;
    // With ss = 4 each pixel averages 16 samples; an edge that covers 8 of them with opaque colour
    // ends at alpha 0.5.
    float n = float(ss * ss);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            RGBA acc;
            for (int j = 0; j < ss; j++)
                for (int i = 0; i < ss; i++) {
                    const RGBA& p = px[size_t(y * ss + j) * W + x * ss + i];
                    acc.r += p.r;
                    acc.g += p.g;
                    acc.b += p.b;
                    acc.a += p.a;
                }
            img.at(x, y) = {acc.r / n, acc.g / n, acc.b / n, acc.a / n};
        }
    return img;
}

void Canvas::drawImage(const Image& img, float x, float y) {
    int W = w * ss, H = h * ss;
    for (int j = 0; j < H; j++)
        for (int i = 0; i < W; i++) {
            // Maps each fine pixel back to one image pixel, without smoothing, so x and y may be
            // fractions. floor turns -0.3 into -1, which the next test skips; a cast would repeat
            // the first column.
            int sx = int(std::floor((i + 0.5f) / ss - x)), sy = int(std::floor((j + 0.5f) / ss - y));
            if (sx < 0 || sy < 0 || sx >= img.w || sy >= img.h) continue;
            const RGBA& s = img.at(sx, sy);
            RGBA& d = px[size_t(j) * W + i];
            float k = 1 - s.a;
            d.r = s.r + d.r * k;
            d.g = s.g + d.g * k;
            d.b = s.b + d.b * k;
            d.a = s.a + d.a * k;
        }
}

// ---- files ----------------------------------------------------------------

bool makeDirs(const std::string& path) {
    // Makes a directory at each slash, so "a/b/c.bmp" creates "a" and "a/b" and leaves the last
    // part to be the file. Starting at 1 passes over a leading slash. Results of mkdir are
    // ignored, as the directory often exists; a real failure shows when the file is opened.
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    return true;
}

namespace {
// Low byte first, for BMP fields and the deflate block lengths. PNG's own numbers use putBe32.
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
bool writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    makeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("gdassets: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); }
}  // namespace

bool writeBmp(const std::string& path, const Image& img) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels are 15 bytes and take 16.
    int stride = (img.w * 3 + 3) & ~3;
    std::vector<uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    // The pixels start after 54 bytes: a 14-byte file header and a 40-byte info header.
    put32(v, uint32_t(54 + stride * img.h));
    put32(v, 0);
    put32(v, 54);
    put32(v, 40);
    put32(v, uint32_t(img.w));
    put32(v, uint32_t(img.h));
    put16(v, 1);
    put16(v, 24);
    put32(v, 0);
    put32(v, uint32_t(stride * img.h));
    put32(v, 2835);
    put32(v, 2835);
    put32(v, 0);
    put32(v, 0);
    // A positive height means that the bottom row is stored first.
    for (int y = img.h - 1; y >= 0; y--) {
        size_t start = v.size();
        for (int x = 0; x < img.w; x++) {
            const RGBA& p = img.at(x, y);
            uint8_t r, g, b;
            // This BMP has no alpha, so pixels less than half covered become pure magenta, which
            // readBmp turns back into transparency.
            if (p.a < 0.5f) {
                r = 255, g = 0, b = 255;
            } else {
                // Unpremultiply, then let the uncovered part go dark so edges
                // blend into the outline instead of fringing.
                float k = 1.f / p.a;
                Col c{p.r * k, p.g * k, p.b * k};
                c = mix(Col{0.03f, 0.025f, 0.03f}, c, p.a);
                r = to8(c.r), g = to8(c.g), b = to8(c.b);
                if (r == 255 && g == 0 && b == 255) g = 1;  // never the key by accident
            }
            v.push_back(b);
            v.push_back(g);
            v.push_back(r);
        }
        while (v.size() - start < size_t(stride)) v.push_back(0);
    }
    return writeFile(path, v);
}

bool readBmp(const std::string& path, Image& img) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    auto rd32 = [&](size_t o) {
        return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24;
    };
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || d[28] != 24) return false;
    uint32_t off = rd32(10);
    int w = int(rd32(18)), h = int(rd32(22));
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    if (off + stride * h > d.size()) return false;
    img = Image(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &d[off + stride * (h - 1 - y) + x * 3];
            if (p[2] == 255 && p[1] == 0 && p[0] == 255) img.at(x, y) = RGBA{};
            else img.at(x, y) = RGBA{p[2] / 255.f, p[1] / 255.f, p[0] / 255.f, 1.f};
        }
    return true;
}

namespace {
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBe32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, uint32_t(crc32(0, &out[start], uInt(out.size() - start))));
}
}  // namespace

// Rows unfiltered, deflated by zlib at its best level: the same pixels always
// give the same bytes.
bool writePng(const std::string& path, const Image& img) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.h; y++) {
        raw.push_back(0);
        for (int x = 0; x < img.w; x++) {
            const RGBA& p = img.at(x, y);
            float k = p.a > 0 ? 1.f / p.a : 0;
            raw.push_back(to8(p.r * k));
            raw.push_back(to8(p.g * k));
            raw.push_back(to8(p.b * k));
            raw.push_back(to8(p.a));
        }
    }
    uLongf zlen = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::printf("gdassets: cannot compress %s\n", path.c_str());
        return false;
    }
    z.resize(zlen);
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<uint8_t> ihdr;
    putBe32(ihdr, uint32_t(img.w));
    putBe32(ihdr, uint32_t(img.h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return writeFile(path, out);
}
