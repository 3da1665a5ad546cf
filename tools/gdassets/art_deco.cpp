// Decoration sprites for DECO / DECOXY lines: torches, lanterns, plants,
// roots, mushrooms, signs and other cave furniture. None of them may look
// like something the player can collect, push or must avoid: no facets or
// gem colours, no round stones, no spikes, no fire on the floor, nothing with
// eyes or bones.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
const float PI = 3.14159265f;

void flame(Canvas& c, float x, float y, float h, int f, uint32_t seed) {
    float sway = std::sin(f * 1.7f + float(seed)) * 1.6f;
    float hh = h * (0.9f + 0.15f * std::sin(f * 2.3f));
    c.fill(poly({{x - h * 0.32f, y},
                 {x + h * 0.32f, y},
                 {x + h * 0.2f + sway * 0.5f, y - hh * 0.55f},
                 {x + sway, y - hh},
                 {x - h * 0.22f + sway * 0.5f, y - hh * 0.5f}}),
           [=](float, float yy) { return mix(rgb(255, 220, 90), rgb(230, 70, 20), clamp01((y - yy) / hh)); });
    c.fill(ellipse(x + sway * 0.3f, y - hh * 0.28f, h * 0.14f, hh * 0.26f), rgb(255, 255, 220));
}

void torch(int f, Canvas& c) {
    c.fill(poly({{17, 22}, {23, 22}, {21.5f, 38}, {18.5f, 38}}),
           [](float x, float) { return mix(rgb(150, 96, 50), rgb(60, 34, 16), clamp01((x - 17) / 6)); });
    c.fill(roundRect(15, 19, 25, 24, 1.5f), rgb(110, 110, 120));
    flame(c, 20, 20, 15, f, 221);
    c.outline(0.9f, pal::ink);
    for (int k = 0; k < 2; k++)
        c.fill(circle(16 + 8 * hashf(222, uint32_t(f), uint32_t(k)),
                      4 + 4 * hashf(223, uint32_t(f), uint32_t(k)), 0.9f),
               rgb(255, 200, 100));
}

// A lamp's glass between a cap and a foot, lit from inside; the light is
// warm and soft so it reads as a lamp, never as a flame.
void lampGlass(Canvas& c, float top, float bottom, float glow) {
    // reach is half the height plus 1, so the colour nears its orange end at the rim: from 15 to
    // 31 the middle is 23 and reach is 9, and the top edge gets 8 / 9.
    float mid = (top + bottom) / 2, reach = (bottom - top) / 2 + 1;
    c.fill(roundRect(13, top - 3, 27, top, 1), rgb(70, 60, 50));
    c.fill(roundRect(14, top, 26, bottom, 3), [=](float x, float y) {
        float d = std::sqrt((x - 20) * (x - 20) + (y - mid) * (y - mid)) / reach;
        return mul(mix(rgb(255, 250, 200), rgb(240, 150, 40), d), glow);
    });
    for (float x : {14.f, 20.f, 26.f}) c.fill(segment(x, top, x, bottom, 1.f), rgb(60, 50, 40));
    c.fill(roundRect(13, bottom - 1, 27, bottom + 2, 1), rgb(70, 60, 50));
}

// Hangs from the cell's top edge: the cord starts at y = 0, and the lamp's cap starts at 15 - 3 =
// 12, overlapping the ring, whose lower edge is at 13.2. Frame 0 is the dimmer one.
void lantern(int f, Canvas& c) {
    c.fill(segment(20, 0, 20, 9, 1.2f), rgb(60, 60, 66));
    c.fill(ring(20, 10, 2, 3.2f), rgb(90, 90, 96));
    lampGlass(c, 15, 31, f ? 1.f : 0.8f);
    c.outline(0.9f, pal::ink);
}

// A lamp on a wooden post standing on the floor; its light flickers a little.
void postLamp(int f, Canvas& c) {
    c.fill(rect(18.5f, 24, 21.5f, 38),
           [](float x, float) { return mix(rgb(150, 100, 56), rgb(80, 50, 26), clamp01((x - 18.5f) / 3)); });
    c.fill(roundRect(13, 37, 27, 40, 1), rgb(90, 60, 34));
    c.fill(poly({{15, 6}, {25, 6}, {22, 3}, {18, 3}}), rgb(80, 80, 88));
    const float glow[3] = {0.95f, 0.85f, 1.f};
    lampGlass(c, 9, 22, glow[f % 3]);
    c.outline(0.9f, pal::ink);
}

// Fronds arching from one root, leaflets along each; muted greens.
void fern(Canvas& c) {
    // The angle grows from 0.4 to 1.4 times lean along a frond, which bends it outwards, and t = 0
    // puts each start on the same root at (20, 39). Before jitter, the last frond has lean 0.9 and
    // length 18, so its tip lands near (37, 33.5).
    for (int k = 0; k < 5; k++) {
        float lean = (k - 2) * 0.45f + 0.15f * (hashf(227, uint32_t(k)) - 0.5f);
        float len = 26 - std::abs(k - 2) * 4.f;
        std::vector<Pt> p;
        for (int s = 0; s <= 8; s++) {
            float t = s / 8.f, a = lean * (0.4f + t);
            p.push_back({20 + std::sin(a) * len * t, 39 - std::cos(a) * len * t});
        }
        Col leaf = mix(rgb(70, 110, 50), rgb(120, 150, 70), hashf(227, uint32_t(k + 7)));
        c.fill(strokePath(p, 1.2f), rgb(70, 90, 40));
        for (int s = 2; s < 8; s++) {
            float w = 3.2f * (1 - s / 10.f);
            c.fill(ellipse(p[size_t(s)].x - w * 0.6f, p[size_t(s)].y, w, 1.1f), leaf);
            c.fill(ellipse(p[size_t(s)].x + w * 0.6f, p[size_t(s)].y, w, 1.1f), leaf);
        }
    }
    c.outline(0.8f, pal::ink);
}

// Grass blades with a few small pale flowers on thin stems.
void flowerTuft(Canvas& c) {
    for (int k = 0; k < 9; k++) {
        // The offsets 20, 40 and 60 give each blade separate hash inputs for position, bend,
        // height and colour; with k up to 8 they never collide.
        float x = 8 + k * 3 + 2 * hashf(228, uint32_t(k)), bend = 5 * (hashf(228, uint32_t(k + 20)) - 0.5f);
        float h = 10 + 10 * hashf(228, uint32_t(k + 40));
        c.fill(strokePath({{x, 39}, {x + bend * 0.4f, 39 - h * 0.6f}, {x + bend, 39 - h}}, 1.4f),
               mix(rgb(80, 120, 50), rgb(140, 160, 80), hashf(228, uint32_t(k + 60))));
    }
    const Pt heads[3] = {{13, 19}, {24, 14}, {31, 22}};
    for (Pt h : heads) {
        c.fill(strokePath({{h.x + 1, 39}, {h.x, h.y}}, 0.9f), rgb(90, 120, 60));
        for (int k = 0; k < 5; k++) {
            float a = k * 2 * PI / 5;
            c.fill(circle(h.x + 1.7f * std::cos(a), h.y + 1.7f * std::sin(a), 1.4f), rgb(236, 228, 214));
        }
        c.fill(circle(h.x, h.y, 1.f), rgb(220, 180, 90));
    }
    c.outline(0.8f, pal::ink);
}

// An ellipse as a stroked path (for rope loops, rims and ripples).
std::vector<Pt> ellipsePath(float cx, float cy, float rx, float ry, float from = 0, float to = 2 * PI) {
    // Angles are in radians and y grows downwards, so 0 to PI is the lower half and PI to 2 * PI
    // the upper. A full turn ends where it began, which closes the loop.
    std::vector<Pt> p;
    for (int s = 0; s <= 24; s++) {
        float a = from + (to - from) * s / 24;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

// A coil of rope lying on the floor: loops stacked upward, each with a dark
// edge so they read as rope, and the loose end trailing.
void ropeCoil(Canvas& c) {
    Col rope = rgb(196, 156, 96), dark = rgb(110, 76, 40);
    // Drawn from the floor up so that each loop covers part of the one below: cy goes 35, 31.8,
    // 28.6, 25.4 while rx narrows from 14 to 10.4.
    for (int k = 0; k < 4; k++) {
        float rx = 14 - k * 1.2f, ry = 4.2f - k * 0.3f, cy = 35 - k * 3.2f;
        std::vector<Pt> loop = ellipsePath(20, cy, rx, ry);
        c.fill(strokePath(loop, 3.4f), dark);
        c.fill(strokePath(loop, 2.f), mix(rope, rgb(230, 200, 150), k * 0.1f));
        for (int s = 0; s < 14; s++) {
            float an = s * 2 * PI / 14;
            float x = 20 + rx * std::cos(an), y = cy + ry * std::sin(an);
            c.fill(segment(x - 0.8f, y - 0.8f, x + 0.8f, y + 0.8f, 0.5f), dark);
        }
    }
    c.fill(strokePath({{33, 36}, {36, 38}, {39.5f, 38.5f}}, 3.f), dark);
    c.fill(strokePath({{33, 36}, {36, 38}, {39.5f, 38.5f}}, 1.8f), rope);
    c.outline(0.8f, pal::ink);
}

// A rope hanging from the ceiling, knotted near its frayed end.
void hangingRope(Canvas& c) {
    std::vector<Pt> p;
    for (int s = 0; s <= 6; s++) p.push_back({20 + 1.2f * std::sin(s * 0.9f), 26.f * s / 6});
    c.fill(strokePath(p, 2.6f), rgb(190, 150, 90));
    for (int s = 1; s < 6; s++)
        c.fill(segment(p[size_t(s)].x - 1.2f, p[size_t(s)].y - 1, p[size_t(s)].x + 1.2f, p[size_t(s)].y + 1,
                       0.6f),
               rgb(120, 86, 46));
    c.fill(ellipse(20.6f, 27, 2.8f, 2.4f), rgb(176, 136, 80));
    for (int k = -2; k <= 2; k++)
        c.fill(segment(20.6f, 28, 20.6f + k * 1.3f, 34 + (k % 2) * 1.5f, 0.8f), rgb(200, 164, 104));
    c.fill(rect(14, 0, 26, 2.5f), rgb(90, 90, 96));
    c.outline(0.8f, pal::ink);
}

// A wooden bucket of staves and two iron bands, with water in it.
void bucket(Canvas& c) {
    // The handle is the upper half of an ellipse and goes first, so the body and rim painted later
    // cover its ends.
    c.fill(strokePath(ellipsePath(20, 22, 10, 9, PI, 2 * PI), 1.3f), rgb(90, 90, 100));
    c.fill(poly({{9, 23}, {31, 23}, {28, 39}, {12, 39}}), [](float x, float) {
        // Dark seams fall where x is just past a multiple of 4.5: 9, 13.5, 18, 22.5 and 27.
        float stave = std::fmod(x, 4.5f) < 0.6f ? 0.7f : 1.f;
        return mul(mix(rgb(170, 120, 66), rgb(96, 62, 32), clamp01((x - 9) / 22)), stave);
    });
    for (float y : {27.f, 35.f}) c.fill(rect(9, y, 31, y + 1.6f), rgb(96, 96, 106));
    c.fill(ellipse(20, 23, 11, 2.6f), rgb(120, 80, 44));
    c.fill(ellipse(20, 23.3f, 9.5f, 1.9f), rgb(70, 90, 104));
    c.fill(ellipse(17, 23, 3, 0.6f), rgb(170, 190, 200), 0.6f);
    c.outline(0.9f, pal::ink);
}

void hangingRoots(Canvas& c) {
    for (int k = 0; k < 6; k++) {
        std::vector<Pt> p;
        float x = 5 + k * 6 + 2 * hashf(230, uint32_t(k));
        float len = 16 + 20 * hashf(231, uint32_t(k));
        for (int s = 0; s <= 5; s++) p.push_back({x + 2.5f * std::sin(s * 1.3f + k), len * s / 5});
        c.fill(strokePath(p, 2.4f - 0.2f * (k % 3)),
               mix(rgb(110, 70, 40), rgb(170, 120, 70), hashf(232, uint32_t(k))));
    }
    c.fill(rect(0, 0, 40, 3), rgb(80, 50, 30));
    c.outline(0.8f, pal::ink);
}

void mushrooms(int f, Canvas& c) {
    struct M {
        float x, h, r;
    };
    const M ms[3] = {{12, 12, 7}, {25, 18, 8.5f}, {33, 8, 4.5f}};
    for (const M& m : ms) {
        c.fill(roundRect(m.x - 1.6f, 39 - m.h, m.x + 1.6f, 39.5f, 1), rgb(230, 220, 200));
        Col cap = f ? rgb(120, 255, 220) : rgb(80, 210, 200);
        c.fill(intersect(ellipse(m.x, 39 - m.h, m.r, m.r * 0.75f), rect(0, 0, 40, 39 - m.h + 1)),
               [=](float, float y) {
                   return mix(mix(cap, Col{1, 1, 1}, 0.4f), cap, clamp01((y - (39 - m.h - m.r)) / m.r));
               });
        for (int k = 0; k < 3; k++)
            c.fill(circle(m.x - m.r * 0.5f + k * m.r * 0.5f, 39 - m.h - m.r * 0.35f, m.r * 0.12f),
                   Col{1, 1, 1}, 0.8f);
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
        std::vector<Pt> p = {
            {20 - 13 * d, 8}, {20 + 7 * d, 8}, {20 + 15 * d, 14.5f}, {20 + 7 * d, 21}, {20 - 13 * d, 21}};
        c.fill(poly(p), [](float x, float y) {
            return mix(rgb(200, 150, 90), rgb(130, 86, 44), fbm(x / 8, y * 0.8f, 3, 236));
        });
        c.fill(segment(20 - 8 * d, 14.5f, 20 + 6 * d, 14.5f, 2.2f), rgb(70, 40, 20));
    }
    c.outline(0.9f, pal::ink);
}

void cobweb(Canvas& c) {
    for (int k = 0; k < 5; k++) {
        float a = k * (PI / 2) / 4;
        c.fill(segment(0, 0, 38 * std::cos(a), 38 * std::sin(a), 0.7f), rgb(210, 210, 220), 0.8f);
    }
    // Thread corners use the same angles as the spokes, so they meet on them; the widest thread, 4
    // * 8.5 = 34, stays inside the spoke length of 38.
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
    c.fill(poly({{4, 16}, {36, 16}, {32, 31}, {8, 31}}),
           [](float x, float) { return mix(rgb(150, 110, 70), rgb(70, 46, 26), clamp01((x - 4) / 32)); });
    c.fill(rect(4, 16, 36, 19), rgb(120, 124, 136));
    for (float x : {12.f, 28.f}) {
        sphere(c, circle(x, 33, 4.5f), x, 33, 4.5f, rgb(80, 80, 90), 0.6f);
        c.fill(circle(x, 33, 1.3f), rgb(190, 190, 200));
    }
    // Its load is timber: planks sticking out at angles.
    const float planks[3][4] = {{9, 18, 14, 3}, {17, 18, 24, 1}, {26, 18, 33, 6}};
    for (const auto& pl : planks) {
        c.fill(segment(pl[0], pl[1], pl[2], pl[3], 3.4f), [](float x, float y) {
            return mix(rgb(196, 150, 96), rgb(130, 90, 50), fbm(x / 2, y / 8, 2, 240));
        });
    }
    c.outline(0.9f, pal::ink);
}

// A puddle on the floor: dark water with a ripple and a pale reflection.
void puddle(Canvas& c) {
    c.fill(unite(ellipse(17, 34, 14, 4.6f), ellipse(28, 35, 10, 3.8f)), [](float x, float y) {
        return mix(rgb(46, 70, 96), rgb(86, 114, 140), fbm(x / 6, y / 2, 2, 241));
    });
    c.fill(strokePath(ellipsePath(18, 34, 5.5f, 1.7f), 0.8f), rgb(170, 196, 214));
    c.fill(strokePath(ellipsePath(18, 34, 9.5f, 3.f, 0.3f, 2.6f), 0.7f), rgb(140, 168, 190));
    c.fill(segment(7, 33, 12, 32.4f, 0.9f), rgb(200, 218, 232));
    c.outline(0.6f, pal::ink);
}

// Glow-worms hang on silk threads from the ceiling; their lights pulse.
// Everything is opaque: the game's bitmaps drop pixels under half cover.
void glowworms(int f, Canvas& c) {
    for (int k = 0; k < 6; k++) {
        float x = 4 + k * 6.4f + 2 * hashf(242, uint32_t(k));
        float len = 8 + 22 * hashf(243, uint32_t(k));
        // b runs from 0.1 to 1, and k * 1.7 keeps the worms out of step. Three frames advance 3 *
        // 2.1 = 6.3, almost a full turn of 6.28, so the pulse loops without a visible jump.
        float b = 0.55f + 0.45f * std::sin(f * 2.1f + k * 1.7f);
        c.fill(segment(x, 0, x, len, 0.9f), rgb(120, 126, 136));
        c.fill(ellipse(x, len + 1.5f, 1.4f, 2.2f), mix(rgb(70, 140, 120), rgb(200, 250, 225), b));
    }
}

void vines(Canvas& c) {
    for (int k = 0; k < 4; k++) {
        std::vector<Pt> p;
        float x = 6 + k * 9.5f;
        float len = 18 + 18 * hashf(248, uint32_t(k));
        for (int s = 0; s <= 6; s++) p.push_back({x + 2 * std::sin(float(s + k)), len * s / 6});
        c.fill(strokePath(p, 1.4f), rgb(60, 120, 40));
        for (int s = 1; s <= 6; s++)
            c.fill(ellipse(p[size_t(s)].x + (s % 2 ? 2.f : -2.f), p[size_t(s)].y, 2.2f, 1.4f),
                   rgb(90, 170, 60));
    }
    c.fill({{0, 0, 40, 8}, [](float x, float y) { return y < 3 + 4 * fbm(x / 6, 1, 2, 249); }},
           rgb(70, 140, 50));
    c.outline(0.8f, pal::ink);
}

void prop(Canvas& c) {
    auto wood = [](float x, float y) {
        return mix(rgb(160, 110, 60), rgb(90, 56, 28), fbm(x / 3, y / 12, 3, 249));
    };
    c.fill(rect(4, 6, 11, 40), wood);
    c.fill(rect(29, 6, 36, 40), wood);
    c.fill(rect(0, 0, 40, 7), [](float x, float y) {
        return mix(rgb(170, 120, 66), rgb(90, 56, 28), fbm(x / 12, y / 3, 3, 250));
    });
    c.fill(poly({{11, 7}, {17, 7}, {11, 13}}), rgb(120, 80, 40));
    c.fill(poly({{29, 7}, {23, 7}, {29, 13}}), rgb(120, 80, 40));
    c.outline(0.9f, pal::ink);
}
}  // namespace

void drawDeco(int cell, Canvas& c) {
    switch (cell) {
    case 221:
    case 222:
    case 223:
    case 224: return torch(cell - 221, c);
    case 225:
    case 226: return lantern(cell - 225, c);
    case 227: return fern(c);
    case 228: return flowerTuft(c);
    case 229: return ropeCoil(c);
    case 230: return hangingRoots(c);
    case 231: return hangingRope(c);
    case 232: return bucket(c);
    case 233:
    case 234: return mushrooms(cell - 233, c);
    case 235: return sign(c, 0);
    case 236: return sign(c, 1);
    case 237: return sign(c, 2);
    case 238: return cobweb(c);
    case 239: return tools(c);
    case 240: return cart(c);
    case 241: return puddle(c);
    case 242:
    case 243:
    case 244: return glowworms(cell - 242, c);
    case 245:
    case 246:
    case 247: return postLamp(cell - 245, c);
    case 248: return vines(c);
    default: return prop(c);
    }
}
