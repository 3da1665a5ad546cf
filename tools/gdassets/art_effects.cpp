// Transformations (crumbling, crystallizing, shattering, vanishing), the
// explosion, and the four piston pictures of 40×80.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
const float PI = 3.14159265f;

// Samples the grain at block coordinates, so a caller that has moved a piece must pass the
// position before the move; crumbling does this by subtracting the shard's offset.
Col sandstone(float x, float y) {
    float n = fbm(x / 6, y / 6, 3, 66);
    return mix(rgb(120, 96, 64), rgb(226, 204, 156), n);
}

// Shards of a 40×40 block on a jittered 3×3 grid.
std::vector<std::vector<Pt>> shards(uint32_t seed) {
    Pt g[4][4];
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            // Border points keep the coordinate that lies on the border and slide only along it,
            // so the shards fill the square to its edge. Inner points shift in both directions by
            // the hash less 0.5, times 7.
            bool edgeX = i == 0 || i == 3, edgeY = j == 0 || j == 3;
            g[j][i] = {i * 13.33f + (edgeX ? 0 : (hashf(seed, uint32_t(i), uint32_t(j)) - 0.5f) * 7),
                       j * 13.33f + (edgeY ? 0 : (hashf(seed + 1, uint32_t(i), uint32_t(j)) - 0.5f) * 7)};
        }
    std::vector<std::vector<Pt>> out;
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) {
            // Two triangles per quad.
            out.push_back({g[j][i], g[j][i + 1], g[j + 1][i + 1]});
            // Both triangles use the same diagonal and neighbours share grid points, so the 18
            // pieces meet without gaps until a caller moves them. Callers divide by 3 to find a
            // centroid and so rely on three points per shard.
            out.push_back({g[j][i], g[j + 1][i + 1], g[j + 1][i]});
        }
    return out;
}

void crumbling(int f, Canvas& c) {
    float t = f / 6.f;
    auto sh = shards(7);
    for (size_t k = 0; k < sh.size(); k++) {
        float h = hashf(70, uint32_t(k));
        float dy = t * t * (14 + 16 * h), dx = (h - 0.5f) * 10 * t;
        float shrink = 1 - 0.55f * t * t;
        Pt ctr{0, 0};
        for (Pt p : sh[k]) ctr = {ctr.x + p.x / 3, ctr.y + p.y / 3};
        std::vector<Pt> p;
        for (Pt q : sh[k])
            p.push_back({ctr.x + (q.x - ctr.x) * shrink + dx, ctr.y + (q.y - ctr.y) * shrink + dy});
        c.fill(poly(p), [=](float x, float y) {
            Col col = sandstone(x - dx, y - dy);
            return mul(col, 1 - 0.35f * t);
        });
    }
    // Dust.
    for (int k = 0; k < 6 && f > 0; k++) {
        float x = 6 + 28 * hashf(71, uint32_t(k)), y = 30 - 8 * hashf(72, uint32_t(k)) + t * 6;
        c.fill(circle(x, y, 2 + 4 * t), rgb(200, 180, 140), 0.5f * (1 - t));
    }
    c.outline(0.7f, pal::ink);
    c.clip(rect(0, 0, 40, 40));
}

void crystallizing(int f, Canvas& c) {
    // The geode glows, splits in a flash, and a blue crystal stands there.
    if (f <= 3) {
        drawObject(69, c);
        c.light(
            circle(20, 22, 18),
            [=](float x, float y) {
                float d = std::sqrt((x - 21) * (x - 21) + (y - 22) * (y - 22));
                return Col{(0.25f + 0.2f * f) * clamp01(1 - d / (8 + 3 * f)), 0, 0};
            },
            Col{0.6f, 1, 1});
        for (int k = 0; k < f * 2; k++) {
            float a = k * 2.4f + f;
            crack(c, {21, 22}, {21 + 15 * std::cos(a), 22 + 15 * std::sin(a)}, 1.f, rgb(160, 250, 255),
                  uint32_t(k + 14));
        }
    } else {
        drawObject(72, c);
        float k = (6 - f) / 3.f;
        c.light(
            everywhere(),
            [=](float, float) {
                return Col{0.6f * k, 0, 0};
            },
            Col{1, 1, 1});
    }
    if (f == 3 || f == 4) sparkle(c, 20, 20, 16, Col{1, 1, 1}, 0.9f);
    if (f >= 5) {
        sparkle(c, 12, 10, 5, Col{1, 1, 1}, 0.9f);
        sparkle(c, 30, 28, 4, Col{0.8f, 1, 1}, 0.8f);
    }
}

void shattering(int f, Canvas& c) {
    float t = f / 6.f;
    auto sh = shards(21);
    for (size_t k = 0; k < sh.size(); k++) {
        Pt ctr{0, 0};
        for (Pt p : sh[k]) ctr = {ctr.x + p.x / 3, ctr.y + p.y / 3};
        float vx = (ctr.x - 20) * 0.6f, vy = (ctr.y - 22) * 0.4f - 4;
        float dx = vx * t * 1.5f, dy = vy * t + 26 * t * t;
        float s = 1 - 0.6f * t;
        std::vector<Pt> p;
        for (Pt q : sh[k]) p.push_back({ctr.x + (q.x - ctr.x) * s + dx, ctr.y + (q.y - ctr.y) * s + dy});
        c.fill(
            poly(p),
            [=](float x, float y) {
                return mix(rgb(220, 250, 255), rgb(100, 160, 200), clamp01((x + y - dx - dy) / 75));
            },
            1.f);
        c.fill(segment(p[0].x, p[0].y, p[1].x, p[1].y, 0.6f), Col{1, 1, 1}, 0.7f);
    }
    if (f <= 2) sparkle(c, 20, 20, 10 + 5 * f, Col{1, 1, 1}, 0.8f);
    c.outline(0.6f, rgb(20, 40, 60));
    c.clip(rect(0, 0, 40, 40));
}

void explosion(int f, Canvas& c) {
    if (f < 3) {
        float r = 9 + 5.5f * f;
        Shape ball = poly(star(20, 20, r * 0.78f, r, 11, f * 0.4f));
        c.fill(ball, [=](float x, float y) {
            float d = std::sqrt((x - 20) * (x - 20) + (y - 20) * (y - 20)) / r;
            float n = fbm(x / 4 + f, y / 4, 3, 36);
            Col col = mix(rgb(255, 255, 210), rgb(255, 170, 40), smooth(0.1f, 0.6f, d + (n - 0.5f) * 0.4f));
            return mix(col, rgb(190, 40, 10), smooth(0.55f, 1.f, d + (n - 0.5f) * 0.3f));
        });
        if (f == 2)
            c.fill(subtract(ring(20, 20, r - 4, r + 1), poly(star(20, 20, r * 0.7f, r * 0.95f, 9, 1))),
                   rgb(90, 70, 60), 0.9f);
        for (int k = 0; k < 8; k++) {
            float a = k * PI / 4 + f * 0.3f;
            float d0 = r * 0.9f, d1 = r + 4 + 2 * f;
            c.fill(segment(20 + d0 * std::cos(a), 20 + d0 * std::sin(a), 20 + d1 * std::cos(a),
                           20 + d1 * std::sin(a), 1.8f),
                   rgb(255, 220, 120));
        }
        c.outline(0.8f, rgb(80, 20, 0));
    } else {
        // Smoke with embers.
        for (int k = 0; k < 7; k++) {
            float a = k * 0.9f, d = 9 + 3 * hashf(39, uint32_t(k));
            float x = 20 + d * std::cos(a), y = 20 + d * std::sin(a);
            sphere(c, circle(x, y, 8), x, y, 8, rgb(90, 84, 80), 0.1f);
        }
        sphere(c, circle(20, 20, 10), 20, 20, 10, rgb(110, 100, 96), 0.1f);
        for (int k = 0; k < 6; k++)
            c.fill(circle(8 + 24 * hashf(40, uint32_t(k)), 8 + 24 * hashf(41, uint32_t(k)), 1.3f),
                   rgb(255, 180, 60));
        c.outline(0.7f, pal::ink);
    }
    c.clip(rect(0, 0, 40, 40));
}

void vanishing(int f, Canvas& c) {
    float t = f / 5.f;
    // A fading glow where the thing was, and sparks spiralling out.
    c.fill(circle(20, 20, 15 - 8 * t), rgb(120, 255, 170), 0.7f * (1 - t));
    for (int k = 0; k < 10; k++) {
        float a = k * 2 * PI / 10 + t * 2.5f;
        float d = 5 + 13 * t + 3 * hashf(45, uint32_t(k));
        float x = 20 + d * std::cos(a), y = 20 + d * std::sin(a) - 4 * t;
        sparkle(c, x, y, 3.5f - 1.5f * t + (k % 3 == 0 ? 1.5f : 0),
                k % 2 ? rgb(220, 255, 230) : rgb(140, 255, 190), 1.f);
    }
    c.clip(rect(0, 0, 40, 40));
}

// Pistons: a housing in the lower 40 pixels, the plate raised by `ext`.
void piston(float ext, Canvas& c) {
    float plateY = 40 - ext;  // top of the plate, in the 80-pixel picture
    if (ext > 0)
        c.fill(rect(15, plateY + 4, 25, 52), [](float x, float) {
            float u = (x - 20) / 5;
            return mix(rgb(60, 66, 76), rgb(230, 236, 245),
                       lambert(u, 0, std::sqrt(std::max(0.f, 1 - u * u))));
        });
    BlockStyle housing{rgb(36, 40, 50), rgb(86, 92, 108), rgb(150, 158, 176), 3.f, 2.f, 0.2f, 214, 2.f};
    block(c, 1, 46, 39, 80, housing);
    c.fill(rect(5, 52, 35, 74), [](float, float y) {
        float stripe = std::fmod(y, 6.f) < 3 ? 1.f : 0.f;
        return mix(rgb(40, 36, 30), rgb(220, 170, 40), stripe);
    });
    c.fill(rect(5, 52, 35, 74), rgb(0, 0, 0), 0.25f);
    for (Pt p : std::vector<Pt>{{5, 49}, {35, 49}, {5, 77}, {35, 77}})
        sphere(c, circle(p.x, p.y, 1.5f), p.x, p.y, 1.5f, rgb(200, 200, 210), 0.9f);
    // The plate an object rests on.
    c.fill(rect(2, plateY, 38, plateY + 6),
           [=](float, float y) { return mix(rgb(220, 226, 236), rgb(80, 86, 100), (y - plateY) / 6); });
    c.fill(rect(2, plateY + 6, 38, plateY + 7), rgb(30, 32, 40));
    c.outline(0.9f, pal::ink);
    // Retracted, the top half stays clear: it is drawn over the object above.
    if (ext == 0) c.clip(rect(0, 40, 40, 80));
}

void dissolvable(Canvas& c) {
    BlockStyle st{rgb(120, 120, 96), rgb(196, 196, 170), rgb(240, 240, 224), 3.f, 1.2f, 0.3f, 83, 2.f};
    block(c, 0, 0, 40, 40, st);
    for (int k = 0; k < 14; k++) {
        float x = 4 + 32 * hashf(83, uint32_t(k)), y = 4 + 32 * hashf(84, uint32_t(k)),
              r = 1 + 1.6f * hashf(85, uint32_t(k));
        c.fill(circle(x, y, r), rgb(110, 110, 90));
        c.fill(circle(x + 0.4f, y + 0.5f, r * 0.6f), rgb(70, 72, 58));
    }
    // Green stains: acid eats this.
    c.fill({{0, 0, 40, 40}, [](float x, float y) { return fbm(x / 7, y / 7, 3, 86) > 0.62f; }},
           rgb(120, 200, 90), 0.45f);
}
}  // namespace

// Turns a cell number into an effect and its frame: cell 24 is shattering at frame 3, halfway
// through. Cells outside these ranges leave the canvas untouched. Each effect divides f by its
// last frame number, so changing a range means changing that divisor too.
void drawEffect(int cell, Canvas& c) {
    if (cell >= 7 && cell <= 13) return crumbling(cell - 7, c);
    if (cell >= 14 && cell <= 20) return crystallizing(cell - 14, c);
    if (cell >= 21 && cell <= 27) return shattering(cell - 21, c);
    if (cell >= 36 && cell <= 39) return explosion(cell - 36, c);
    if (cell >= 40 && cell <= 45) return vanishing(cell - 40, c);
}

void drawPiston(int cell, Canvas& c) {
    // Plate heights: 214 flush, 215 8, 217 16, 218 24, 219 and 216 32, 220 40.
    float ext = 0;
    // Heights do not follow the cell numbers: 216 shares 32 with 219. A cell without a case, 214
    // among them, stays at 0 and gets the retracted, clipped picture.
    switch (cell) {
    case 215: ext = 8; break;
    case 217: ext = 16; break;
    case 218: ext = 24; break;
    case 216:
    case 219: ext = 32; break;
    case 220: ext = 40; break;
    default: break;
    }
    piston(ext, c);
}

void drawDissolvable(Canvas& c) { dissolvable(c); }
