// Decoration sprites for DECO / DECOXY lines: torches, lanterns, crystal
// clusters, roots, mushrooms, signs and other cave furniture.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
const float PI = 3.14159265f;

void flame(Canvas& c, float x, float y, float h, int f, uint32_t seed) {
    float sway = std::sin(f * 1.7f + float(seed)) * 1.6f;
    float hh = h * (0.9f + 0.15f * std::sin(f * 2.3f));
    c.fill(poly({{x - h * 0.32f, y}, {x + h * 0.32f, y}, {x + h * 0.2f + sway * 0.5f, y - hh * 0.55f}, {x + sway, y - hh},
                 {x - h * 0.22f + sway * 0.5f, y - hh * 0.5f}}),
           [=](float, float yy) { return mix(rgb(255, 220, 90), rgb(230, 70, 20), clamp01((y - yy) / hh)); });
    c.fill(ellipse(x + sway * 0.3f, y - hh * 0.28f, h * 0.14f, hh * 0.26f), rgb(255, 255, 220));
}

void torch(int f, Canvas& c) {
    c.fill(poly({{17, 22}, {23, 22}, {21.5f, 38}, {18.5f, 38}}), [](float x, float) {
        return mix(rgb(150, 96, 50), rgb(60, 34, 16), clamp01((x - 17) / 6));
    });
    c.fill(roundRect(15, 19, 25, 24, 1.5f), rgb(110, 110, 120));
    flame(c, 20, 20, 15, f, 221);
    c.outline(0.9f, pal::ink);
    for (int k = 0; k < 2; k++)
        c.fill(circle(16 + 8 * hashf(222, uint32_t(f), uint32_t(k)), 4 + 4 * hashf(223, uint32_t(f), uint32_t(k)), 0.9f),
               rgb(255, 200, 100));
}

void lantern(int f, Canvas& c) {
    c.fill(segment(20, 0, 20, 9, 1.2f), rgb(60, 60, 66));
    c.fill(ring(20, 10, 2, 3.2f), rgb(90, 90, 96));
    c.fill(roundRect(13, 12, 27, 15, 1), rgb(70, 60, 50));
    float glow = f ? 1.f : 0.8f;
    c.fill(roundRect(14, 15, 26, 31, 3), [=](float x, float y) {
        float d = std::sqrt((x - 20) * (x - 20) + (y - 23) * (y - 23)) / 9;
        return mul(mix(rgb(255, 250, 200), rgb(240, 150, 40), d), glow);
    });
    for (float x : {14.f, 20.f, 26.f}) c.fill(segment(x, 15, x, 31, 1.f), rgb(60, 50, 40));
    c.fill(roundRect(13, 30, 27, 33, 1), rgb(70, 60, 50));
    c.outline(0.9f, pal::ink);
}

void cluster(Canvas& c, Col hue, uint32_t seed) {
    for (int k = -2; k <= 2; k++) {
        float h = 30 - std::abs(k) * 7 + 4 * hashf(seed, uint32_t(k + 2)), w = 4.5f, bx = 20 + k * 6.5f;
        Pt tip{bx + k * 2.f, 39 - h};
        gem(c, {tip, {bx + w, 39 - h * 0.7f}, {bx + w, 39}, {bx - w, 39}, {bx - w, 39 - h * 0.7f}}, {bx, 39 - h * 0.45f},
            mul(hue, 0.85f + 0.3f * hashf(seed, uint32_t(k + 9))), 1.1f);
    }
    c.outline(0.9f, pal::ink);
    sparkle(c, 24, 14, 4, Col{1, 1, 1}, 0.9f);
}

void hangingRoots(Canvas& c) {
    for (int k = 0; k < 6; k++) {
        std::vector<Pt> p;
        float x = 5 + k * 6 + 2 * hashf(230, uint32_t(k));
        float len = 16 + 20 * hashf(231, uint32_t(k));
        for (int s = 0; s <= 5; s++) p.push_back({x + 2.5f * std::sin(s * 1.3f + k), len * s / 5});
        c.fill(strokePath(p, 2.4f - 0.2f * (k % 3)), mix(rgb(110, 70, 40), rgb(170, 120, 70), hashf(232, uint32_t(k))));
    }
    c.fill(rect(0, 0, 40, 3), rgb(80, 50, 30));
    c.outline(0.8f, pal::ink);
}

void spike(Canvas& c, bool down) {
    float base = down ? 0.f : 40.f, dir = down ? 1.f : -1.f;
    c.fill(poly({{8, base}, {32, base}, {22, base + dir * 24}, {21, base + dir * 37}, {17, base + dir * 20}}),
           [](float x, float) { return mix(rgb(140, 140, 160), rgb(40, 40, 54), clamp01((x - 8) / 24)); });
    c.fill(segment(13, base + dir * 3, 19, base + dir * 28, 1.2f), Col{1, 1, 1}, 0.25f);
    if (down) c.fill(ellipse(21, 38, 1.3f, 1.8f), rgb(150, 200, 255));
    c.outline(0.9f, pal::ink);
}

void mushrooms(int f, Canvas& c) {
    struct M { float x, h, r; };
    const M ms[3] = {{12, 12, 7}, {25, 18, 8.5f}, {33, 8, 4.5f}};
    for (const M& m : ms) {
        c.fill(roundRect(m.x - 1.6f, 39 - m.h, m.x + 1.6f, 39.5f, 1), rgb(230, 220, 200));
        Col cap = f ? rgb(120, 255, 220) : rgb(80, 210, 200);
        c.fill(intersect(ellipse(m.x, 39 - m.h, m.r, m.r * 0.75f), rect(0, 0, 40, 39 - m.h + 1)), [=](float, float y) {
            return mix(mix(cap, Col{1, 1, 1}, 0.4f), cap, clamp01((y - (39 - m.h - m.r)) / m.r));
        });
        for (int k = 0; k < 3; k++)
            c.fill(circle(m.x - m.r * 0.5f + k * m.r * 0.5f, 39 - m.h - m.r * 0.35f, m.r * 0.12f), Col{1, 1, 1}, 0.8f);
    }
    c.outline(0.9f, pal::ink);
    if (f) sparkle(c, 18, 10, 3, rgb(180, 255, 240), 0.8f);
}

void sign(Canvas& c, int kind) {
    c.fill(rect(18.5f, 20, 21.5f, 39), rgb(100, 64, 34));
    if (kind == 0) {
        c.fill(roundRect(7, 5, 33, 24, 2), [](float x, float y) {
            return mix(rgb(200, 150, 90), rgb(130, 86, 44), fbm(x / 8, y * 0.8f, 3, 235));
        });
        c.fill(roundRect(18, 8, 22, 17, 1.5f), rgb(170, 30, 20));
        c.fill(circle(20, 20.5f, 1.9f), rgb(170, 30, 20));
    } else {
        float d = kind == 1 ? 1.f : -1.f;
        std::vector<Pt> p = {{20 - 13 * d, 8}, {20 + 7 * d, 8}, {20 + 15 * d, 14.5f}, {20 + 7 * d, 21}, {20 - 13 * d, 21}};
        c.fill(poly(p), [](float x, float y) { return mix(rgb(200, 150, 90), rgb(130, 86, 44), fbm(x / 8, y * 0.8f, 3, 236)); });
        c.fill(segment(20 - 8 * d, 14.5f, 20 + 6 * d, 14.5f, 2.2f), rgb(70, 40, 20));
    }
    c.outline(0.9f, pal::ink);
}

void cobweb(Canvas& c) {
    for (int k = 0; k < 5; k++) {
        float a = k * (PI / 2) / 4;
        c.fill(segment(0, 0, 38 * std::cos(a), 38 * std::sin(a), 0.7f), rgb(210, 210, 220), 0.8f);
    }
    for (int r = 1; r <= 4; r++) {
        std::vector<Pt> p;
        for (int k = 0; k < 5; k++) {
            float a = k * (PI / 2) / 4, rr = r * 8.5f;
            p.push_back({rr * std::cos(a), rr * std::sin(a)});
        }
        c.fill(strokePath(p, 0.6f), rgb(200, 200, 210), 0.8f);
    }
}

void tools(Canvas& c) {
    c.fill(segment(12, 38, 24, 6, 2.2f), rgb(140, 96, 54));
    c.fill(strokePath({{15, 6}, {24, 4}, {33, 9}}, 3.f), rgb(170, 176, 190));
    c.fill(segment(28, 38, 22, 12, 2.f), rgb(120, 80, 44));
    c.fill(poly({{18, 10}, {25, 8}, {24, 2}, {19, 3}}), rgb(140, 146, 160));
    c.outline(0.9f, pal::ink);
}

void cart(Canvas& c) {
    c.fill(poly({{4, 16}, {36, 16}, {32, 31}, {8, 31}}), [](float x, float) {
        return mix(rgb(150, 110, 70), rgb(70, 46, 26), clamp01((x - 4) / 32));
    });
    c.fill(rect(4, 16, 36, 19), rgb(120, 124, 136));
    for (float x : {12.f, 28.f}) {
        sphere(c, circle(x, 33, 4.5f), x, 33, 4.5f, rgb(80, 80, 90), 0.6f);
        c.fill(circle(x, 33, 1.3f), rgb(190, 190, 200));
    }
    Col hues[3] = {rgb(60, 170, 255), rgb(235, 40, 60), rgb(255, 190, 40)};
    for (int k = 0; k < 3; k++)
        gem(c, regular(12 + k * 8.f, 14, 4, 6, -PI / 2), {12 + k * 8.f, 14}, hues[k], 1.1f);
    c.outline(0.9f, pal::ink);
}

void bones(Canvas& c) {
    auto bone = [&](float x0, float y0, float x1, float y1) {
        c.fill(segment(x0, y0, x1, y1, 2.6f), rgb(230, 220, 196));
        for (Pt p : {Pt{x0, y0}, Pt{x1, y1}}) {
            c.fill(circle(p.x - 1, p.y - 1, 1.8f), rgb(230, 220, 196));
            c.fill(circle(p.x + 1, p.y + 1, 1.8f), rgb(210, 200, 176));
        }
    };
    bone(6, 36, 22, 31);
    bone(16, 38, 33, 36);
    c.fill(circle(28, 30, 5.5f), rgb(236, 226, 204));
    c.fill(circle(26, 30, 1.4f), rgb(40, 30, 24));
    c.fill(circle(30, 30, 1.4f), rgb(40, 30, 24));
    c.outline(0.9f, pal::ink);
}

void glowworms(int f, Canvas& c) {
    for (int k = 0; k < 7; k++) {
        float a = k * 0.9f + f * 0.6f;
        float x = 20 + 14 * std::sin(a + k), y = 20 + 12 * std::cos(a * 1.3f + k * 2);
        float b = 0.5f + 0.5f * std::sin(f * 2.1f + k * 1.7f);
        sparkle(c, x, y, 2 + 2 * b, mix(rgb(120, 255, 160), rgb(230, 255, 180), b), 1.f);
    }
}

void brazier(int f, Canvas& c) {
    c.fill(poly({{8, 24}, {32, 24}, {27, 32}, {13, 32}}), [](float x, float) {
        return mix(rgb(150, 150, 160), rgb(50, 50, 60), clamp01((x - 8) / 24));
    });
    c.fill(segment(15, 32, 11, 39, 2), rgb(60, 60, 70));
    c.fill(segment(25, 32, 29, 39, 2), rgb(60, 60, 70));
    flame(c, 15, 25, 10, f, 245);
    flame(c, 25, 25, 11, f + 1, 246);
    flame(c, 20, 25, 16, f + 2, 247);
    c.outline(0.9f, pal::ink);
}

void vines(Canvas& c) {
    for (int k = 0; k < 4; k++) {
        std::vector<Pt> p;
        float x = 6 + k * 9.5f;
        float len = 18 + 18 * hashf(248, uint32_t(k));
        for (int s = 0; s <= 6; s++) p.push_back({x + 2 * std::sin(float(s + k)), len * s / 6});
        c.fill(strokePath(p, 1.4f), rgb(60, 120, 40));
        for (int s = 1; s <= 6; s++)
            c.fill(ellipse(p[size_t(s)].x + (s % 2 ? 2.f : -2.f), p[size_t(s)].y, 2.2f, 1.4f), rgb(90, 170, 60));
    }
    c.fill({{0, 0, 40, 8}, [](float x, float y) { return y < 3 + 4 * fbm(x / 6, 1, 2, 249); }}, rgb(70, 140, 50));
    c.outline(0.8f, pal::ink);
}

void prop(Canvas& c) {
    auto wood = [](float x, float y) { return mix(rgb(160, 110, 60), rgb(90, 56, 28), fbm(x / 3, y / 12, 3, 249)); };
    c.fill(rect(4, 6, 11, 40), wood);
    c.fill(rect(29, 6, 36, 40), wood);
    c.fill(rect(0, 0, 40, 7), [](float x, float y) { return mix(rgb(170, 120, 66), rgb(90, 56, 28), fbm(x / 12, y / 3, 3, 250)); });
    c.fill(poly({{11, 7}, {17, 7}, {11, 13}}), rgb(120, 80, 40));
    c.fill(poly({{29, 7}, {23, 7}, {29, 13}}), rgb(120, 80, 40));
    c.outline(0.9f, pal::ink);
}
}  // namespace

void drawDeco(int cell, Canvas& c) {
    switch (cell) {
    case 221: case 222: case 223: case 224: return torch(cell - 221, c);
    case 225: case 226: return lantern(cell - 225, c);
    case 227: return cluster(c, rgb(60, 170, 255), 227);
    case 228: return cluster(c, rgb(255, 110, 200), 228);
    case 229: return cluster(c, rgb(40, 210, 90), 229);
    case 230: return hangingRoots(c);
    case 231: return spike(c, true);
    case 232: return spike(c, false);
    case 233: case 234: return mushrooms(cell - 233, c);
    case 235: return sign(c, 0);
    case 236: return sign(c, 1);
    case 237: return sign(c, 2);
    case 238: return cobweb(c);
    case 239: return tools(c);
    case 240: return cart(c);
    case 241: return bones(c);
    case 242: case 243: case 244: return glowworms(cell - 242, c);
    case 245: case 246: case 247: return brazier(cell - 245, c);
    case 248: return vines(c);
    default: return prop(c);
    }
}
