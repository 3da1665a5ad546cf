// Things that move or act: rocks, the roller, crystals, crates, glass, acid,
// bombs, the teleporter, the gravity switch and the piston rod.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
const float PI = 3.14159265f;

// Closing step for most objects here. The outline is laid while only the object is painted, so it
// follows the object and not its shadow; glints that should have no ink edge are added after this
// call.
void finish(Canvas& c, float shadow = 0.55f) {
    c.outline(1.1f, pal::ink);
    c.shadow(1.2f, 1.8f, 2.f, shadow);
}

std::vector<Pt> lumpy(float cx, float cy, float r, int n, uint32_t seed, float amount) {
    std::vector<Pt> p;
    for (int i = 0; i < n; i++) {
        float a = 2 * PI * i / n;
        float rr =
            r * (1 - amount + amount * 2 * vnoise(std::cos(a) * 1.7f + 5, std::sin(a) * 1.7f + 5, seed));
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

void rock(Canvas& c) {
    Shape s = poly(lumpy(20, 21, 17.5f, 28, 68, 0.12f));
    sphere(c, s, 20, 21, 18, rgb(150, 140, 128), 0.25f);
    c.tint(s, [](float x, float y) {
        float n = fbm(x / 4, y / 4, 3, 6);
        float v = 0.78f + 0.4f * n;
        return Col{v, v, v};
    });
    // Speckles and a chip.
    for (int i = 0; i < 10; i++) {
        float x = 8 + 24 * hashf(680, uint32_t(i)), y = 9 + 24 * hashf(681, uint32_t(i));
        c.fill(intersect(circle(x, y, 0.9f), s),
               hashf(682, uint32_t(i)) > 0.5f ? rgb(40, 36, 34) : rgb(200, 190, 170), 0.7f);
    }
    crack(c, {26, 8}, {31, 17}, 1.f, rgb(50, 44, 40), 68);
    finish(c);
}

void roller(int frame, Canvas& c) {
    // Eight frames of 11.25 degrees make a quarter turn. Four spokes look the same after 90
    // degrees and eight rivets after 45, so the picture loops; another number of spokes or rivets
    // must also repeat after 90.
    float ang = frame * (PI / 2) / 8;
    sphere(c, circle(20, 20, 18), 20, 20, 18, rgb(170, 120, 60), 0.6f);  // bronze rim
    // The shading radius of 20 is larger than the disc of 14.5, so only the flatter middle of the
    // ball shows.
    sphere(c, circle(20, 20, 14.5f), 20, 20, 20, rgb(120, 116, 110), 0.2f);
    c.fill(ring(20, 20, 14.5f, 15.5f), rgb(60, 40, 20), 0.8f);
    for (int k = 0; k < 4; k++) {
        float a = ang + k * PI / 2;
        float ex = 20 + 13.5f * std::cos(a), ey = 20 + 13.5f * std::sin(a);
        c.fill(segment(20, 20, ex, ey, 4.2f), rgb(64, 60, 58));
        // The offset up and to the left is the same at every angle, so the light seems to stay in
        // place while the spokes turn.
        c.fill(segment(20 - 0.6f, 20 - 0.6f, ex - 0.6f, ey - 0.6f, 1.6f), rgb(170, 166, 156), 0.7f);
    }
    for (int k = 0; k < 8; k++) {  // rivets on the rim show the turn
        float a = ang + k * PI / 4 + PI / 8;
        float x = 20 + 16.3f * std::cos(a), y = 20 + 16.3f * std::sin(a);
        sphere(c, circle(x, y, 1.1f), x, y, 1.1f, rgb(240, 210, 150), 0.9f);
    }
    sphere(c, circle(20, 20, 4.5f), 20, 20, 4.5f, rgb(200, 150, 70), 0.9f);
    finish(c);
}

struct GemLook {
    Col col;
    std::vector<Pt> pts;
    // Given separately because it need not be the middle of the cell: the amethyst's lies at y 17.
    Pt centre;
};

GemLook gemLook(int kind) {
    switch (kind) {
    case 70:  // emerald: a long octagon, step cut
        return {rgb(40, 210, 90),
                {{13, 4}, {27, 4}, {33, 11}, {33, 29}, {27, 36}, {13, 36}, {7, 29}, {7, 11}},
                {20, 20}};
    case 71:  // ruby: round brilliant
        return {rgb(235, 40, 60), regular(20, 21, 15.5f, 10, -PI / 2), {20, 21}};
    case 88:  // topaz: a rhombus
        return {rgb(255, 190, 40), {{20, 2}, {35, 20}, {20, 38}, {5, 20}}, {20, 20}};
    case 89:  // amethyst: a wide shield
        return {rgb(170, 80, 245), {{8, 8}, {20, 3}, {32, 8}, {35, 20}, {20, 37}, {5, 20}}, {20, 17}};
    default:  // 72, the blue crystal: a hexagonal point
        return {rgb(60, 170, 255), {{20, 2}, {31, 11}, {31, 28}, {20, 38}, {9, 28}, {9, 11}}, {20, 19}};
    }
}

void crystal(int kind, int sparkleFrame, Canvas& c) {
    GemLook g = gemLook(kind);
    gem(c, g.pts, g.centre, g.col, 1.05f);
    // A bright rim on the upper left edges.
    c.fill(subtract(poly(g.pts), poly(lumpy(g.centre.x + 0.8f, g.centre.y + 0.8f, 0, 3, 1, 0))), Col{0, 0, 0},
           0.f);
    c.outline(1.f, mul(g.col, 0.18f));
    c.outline(0.6f, pal::ink);
    c.shadow(1.2f, 1.8f, 2.f, 0.5f);
    if (sparkleFrame >= 0) {
        // The glint runs across the stone: appear, flare, fade.
        const Pt at[3] = {{27, 10}, {22, 15}, {16, 22}};
        const float size[3] = {5.f, 9.f, 5.5f};
        const float str[3] = {0.8f, 1.f, 0.6f};
        sparkle(c, at[sparkleFrame].x, at[sparkleFrame].y, size[sparkleFrame], Col{1, 1, 1},
                str[sparkleFrame]);
    }
}

void seed(Canvas& c) {
    Shape s = poly(lumpy(20, 22, 16.5f, 24, 69, 0.1f));
    sphere(c, s, 20, 22, 17, rgb(120, 116, 126), 0.2f);
    c.tint(s, [](float x, float y) {
        float v = 0.75f + 0.4f * fbm(x / 3, y / 3, 3, 69);
        return Col{v, v, v};
    });
    // Split open: a glowing cyan heart of small crystals.
    Shape split = poly({{12, 19}, {19, 13}, {28, 16}, {30, 24}, {22, 30}, {13, 27}});
    c.fill(split, rgb(10, 20, 40));
    for (int i = 0; i < 5; i++) {
        float x = 15 + 11 * hashf(691, uint32_t(i)), y = 17 + 9 * hashf(692, uint32_t(i));
        gem(c, regular(x, y, 3.2f, 5, -PI / 2), {x, y}, rgb(80, 220, 255), 1.2f);
    }
    c.light(
        split,
        [](float x, float y) {
            float d = std::sqrt((x - 21) * (x - 21) + (y - 22) * (y - 22));
            return Col{0.5f * clamp01(1 - d / 9), 0, 0};
        },
        Col{0.5f, 1, 1});
    finish(c);
}

void crate(Canvas& c) {
    c.fill(rect(2, 2, 38, 38), rgb(50, 30, 14));
    for (int i = 0; i < 3; i++) {
        float y0 = 3 + i * 11.4f;
        c.fill(rect(3, y0, 37, y0 + 10.8f), [=](float x, float y) {
            float grain = fbm(x / 12, (y + i * 9) * 1.2f, 3, 74 + uint32_t(i));
            return mul(mix(rgb(150, 96, 48), rgb(206, 150, 86), grain),
                       1.05f - 0.3f * clamp01((y - y0) / 10.8f));
        });
    }
    c.fill(segment(6, 6, 34, 34, 4.f), rgb(120, 76, 36));
    c.fill(segment(6, 6, 34, 34, 1.2f), rgb(220, 170, 100), 0.5f);
    // Iron bands and corners.
    for (float x : {2.f, 34.f})
        c.fill(rect(x, 2, x + 4, 38),
               [](float, float y) { return mix(rgb(150, 150, 160), rgb(60, 60, 70), y / 40); });
    for (Pt p : std::vector<Pt>{{4, 5}, {36, 5}, {4, 35}, {36, 35}, {4, 20}, {36, 20}})
        sphere(c, circle(p.x, p.y, 1.3f), p.x, p.y, 1.3f, rgb(200, 200, 210), 0.9f);
    finish(c);
}

void glass(Canvas& c) {
    c.fill(rect(3, 5, 37, 38), [](float x, float y) {
        float t = (x + y) / 75;
        return mix(rgb(200, 240, 255), rgb(90, 150, 190), t);
    });
    c.fill(rect(3, 5, 37, 9), rgb(235, 252, 255));  // flat top face
    c.fill(poly({{6, 12}, {12, 12}, {6, 30}}), Col{1, 1, 1}, 0.55f);
    c.fill(poly({{16, 12}, {19, 12}, {10, 35}, {7, 35}}), Col{1, 1, 1}, 0.35f);
    // Taking the inner rectangle from the outer one leaves a frame one pixel wide.
    c.fill(subtract(rect(5, 10, 35, 36), rect(6, 11, 34, 35)), Col{1, 1, 1}, 0.4f);
    crack(c, {26, 12}, {33, 22}, 0.6f, rgb(60, 110, 150), 79);
    crack(c, {28, 17}, {24, 26}, 0.5f, rgb(60, 110, 150), 80);
    finish(c);
}

void acidTank(Canvas& c) {
    c.fill(rect(3, 7, 37, 38), rgb(30, 34, 36));
    c.fill(rect(6, 11, 34, 35),
           [](float, float y) { return mix(rgb(160, 255, 90), rgb(30, 140, 40), (y - 11) / 24); });
    c.fill(rect(6, 11, 34, 14), rgb(210, 255, 150));  // surface
    for (int i = 0; i < 6; i++) {
        float x = 9 + 22 * hashf(820, uint32_t(i)), y = 16 + 16 * hashf(821, uint32_t(i)),
              r = 1 + 1.5f * hashf(822, uint32_t(i));
        c.fill(ring(x, y, r * 0.6f, r), rgb(230, 255, 200), 0.8f);
    }
    c.fill(rect(7, 15, 9, 33), Col{1, 1, 1}, 0.3f);
    // Iron frame with a flat lid.
    for (float x : {3.f, 33.f})
        c.fill(rect(x, 7, x + 4, 38), [](float xx, float) {
            return mix(rgb(130, 136, 130), rgb(50, 54, 52), clamp01((xx - 3) / 34));
        });
    c.fill(rect(2, 5, 38, 9),
           [](float, float y) { return mix(rgb(170, 176, 170), rgb(70, 74, 70), (y - 5) / 4); });
    c.fill(rect(3, 35, 37, 38), rgb(60, 64, 62));
    c.light(
        rect(6, 11, 34, 35),
        [](float, float) {
            return Col{0.15f, 0, 0};
        },
        Col{0.5f, 1, 0.3f});
    finish(c);
}

void bomb(Canvas& c) {
    // A powder keg: flat top and bottom, bulging staves.
    Shape keg{{5, 9, 35, 38}, [](float x, float y) {
                  float t = (y - 9) / 29;
                  // Half the width is 12.5 at top and bottom and 15 in the middle, which just
                  // fills the box from 5 to 35. Widening the bulge means widening the box as well.
                  float half = 12.5f + 2.5f * std::sin(t * PI);
                  return y >= 9 && y < 38 && std::fabs(x - 20) < half;
              }};
    c.fill(keg, [](float x, float y) {
        float u = (x - 20) / 15;
        // The 0.f floor keeps the root defined should u pass 1 at the edge of the keg.
        float l = lambert(u, -0.2f, std::sqrt(std::max(0.f, 1 - u * u)));
        Col base = mix(rgb(120, 24, 16), rgb(210, 60, 36), l);
        float stave = std::fabs(std::fmod(x + 40, 6.f) - 3) < 0.35f ? 0.6f : 1.f;
        (void)y;
        return mul(base, stave);
    });
    for (float y : {12.5f, 33.5f})
        c.fill(intersect(keg, rect(0, y - 1.6f, 40, y + 1.6f)), [](float x, float) {
            return mix(rgb(220, 210, 190), rgb(70, 64, 60), clamp01((x - 6) / 30));
        });
    c.fill(ellipse(20, 9.5f, 12.5f, 2.6f), rgb(90, 50, 30));
    c.fill(ellipse(20, 9.5f, 10.5f, 1.8f), rgb(140, 90, 50));
    // Skull-free warning: a white flame mark.
    c.fill(poly({{20, 17}, {24, 24}, {22, 29}, {18, 29}, {16, 24}}), rgb(250, 230, 200));
    c.fill(poly({{20, 21}, {22, 25}, {20, 28}, {18, 25}}), rgb(200, 50, 30));
    // Fuse with a spark.
    c.fill(strokePath({{20, 9}, {22, 5}, {26, 3}}, 1.4f), rgb(60, 50, 40));
    finish(c);
    // Follows finish(), so the spark has no ink edge or shadow.
    sparkle(c, 27, 3, 4.5f, rgb(255, 220, 120), 1.f);
}

void teleporter(int frame, Canvas& c) {
    // Stone base with a violet portal ring hovering over it.
    BlockStyle st{rgb(30, 28, 40), rgb(80, 76, 96), rgb(140, 136, 160), 2.f, 2.f, 0.3f, 80, 2.f};
    block(c, 2, 30, 38, 39, st);
    c.fill(ellipse(20, 30, 16, 4.5f), rgb(40, 10, 60));
    float ph = frame * PI / 2;
    c.fill(ellipse(20, 30, 14, 3.5f), [=](float x, float y) {
        float a = std::atan2((y - 30) * 4, x - 20) + ph;
        float s = 0.5f + 0.5f * std::sin(a * 3);
        return mix(rgb(150, 60, 255), rgb(255, 200, 255), s);
    });
    // Column of light.
    c.fill(
        rect(8, 4, 32, 30),
        [=](float x, float y) {
            float u = std::fabs(x - 20) / 12;
            float band = 0.5f + 0.5f * std::sin(y * 0.7f + ph * 2);
            return mix(rgb(200, 140, 255), rgb(255, 240, 255), band * (1 - u));
        },
        0.f);
    for (int k = 0; k < 5; k++) {
        float y = 28 - std::fmod(k * 6.f + frame * 1.5f, 26.f);
        float x = 20 + 9 * std::sin(k * 2.1f + ph);
        sparkle(c, x, y, 2.5f + (k % 2), rgb(230, 180, 255), 0.9f);
    }
    c.fill(ring(20, 18, 8, 10), [=](float x, float y) {
        float a = std::atan2(y - 18, x - 20) + ph;
        return mix(rgb(120, 40, 220), rgb(240, 190, 255), 0.5f + 0.5f * std::sin(a * 2));
    });
    c.fill(circle(20, 18, 8), rgb(60, 10, 100), 0.55f);
    finish(c, 0.4f);
}

void gravitySwitch(bool up, bool bright, Canvas& c) {
    BlockStyle st{rgb(40, 36, 30), rgb(100, 92, 80), rgb(170, 160, 140), 2.5f, 2.f, 0.3f, 210, 2.f};
    block(c, 6, 28, 34, 39, st);
    c.fill(rect(10, 24, 30, 29), rgb(80, 74, 64));
    Col orb = up ? rgb(255, 120, 60) : rgb(80, 200, 255);
    sphere(c, circle(20, 15, 11.5f), 20, 15, 11.5f, mul(orb, bright ? 1.15f : 0.85f), 0.8f);
    c.fill(ring(20, 15, 11.5f, 12.8f), rgb(200, 170, 90));
    float dir = up ? -1.f : 1.f;
    c.fill(poly({{20, 15 + 8 * dir},
                 {27, 15},
                 {23, 15},
                 {23, 15 - 7 * dir},
                 {17, 15 - 7 * dir},
                 {17, 15},
                 {13, 15}}),
           rgb(255, 255, 240));
    finish(c);
}

void pistonRod(Canvas& c) {
    c.fill(rect(16, 0, 24, 40), [](float x, float) {
        // u runs from -1 to 1 across the rod, giving a round section; the floor under the root
        // guards the edges. The colours are those of the shaft in piston(), so change both
        // together.
        float u = (x - 20) / 4;
        float l = lambert(u, 0, std::sqrt(std::max(0.f, 1 - u * u)));
        return mix(rgb(60, 66, 76), rgb(230, 236, 245), l);
    });
    c.outline(0.8f, pal::ink);
}
}  // namespace

// Cells not listed leave the canvas untouched. crystallizing() calls this for 69 and 72, so
// changes to those two pictures show up in the transformation as well.
void drawObject(int cell, Canvas& c) {
    if (cell == 0) return pistonRod(c);
    if (cell >= 28 && cell <= 35) return roller(cell - 28, c);
    // These three cells are frames 1 to 3; frame 0 is cell 80, handled on its own.
    if (cell >= 46 && cell <= 48) return teleporter(cell - 45, c);
    if (cell == 80) return teleporter(0, c);
    if (cell >= 50 && cell <= 64) {
        const int gems[5] = {70, 71, 72, 88, 89};
        // Three glint frames per stone: cell 57 gives 7, which is entry 2 of the table, object 72,
        // at glint frame 1.
        return crystal(gems[(cell - 50) / 3], (cell - 50) % 3, c);
    }
    if (cell == 68) return rock(c);
    if (cell == 69) return seed(c);
    if (cell == 70 || cell == 71 || cell == 72 || cell == 88 || cell == 89) return crystal(cell, -1, c);
    if (cell == 74) return crate(c);
    if (cell == 79) return glass(c);
    if (cell == 82) return acidTank(c);
    if (cell == 84) return bomb(c);
    // The odd cell of each pair points up; 210 and 211 are the dim pair, 206 and 207 the bright
    // one.
    if (cell == 210 || cell == 211) return gravitySwitch(cell == 211, false, c);
    if (cell == 206 || cell == 207) return gravitySwitch(cell == 207, true, c);
}
