// Walls of the three graphic sets, soil and the fixed blocks.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
enum Theme { STONE, RUIN, BASALT };
enum Role {
    PLAIN,
    CRACKED,
    VEINS,
    CRYSTALS,
    OVERGROWN,
    DARK,
    CARVED,
    RUBBLE,
    PILLAR,
    LEDGE,
    CEILING,
    MOSS,
    RUNE
};

struct ThemeLook {
    Col dark, mid, light, accent;
};

ThemeLook look(Theme t) {
    switch (t) {
    case RUIN: return {rgb(40, 32, 28), rgb(104, 88, 72), rgb(164, 146, 118), rgb(70, 120, 40)};
    case BASALT: return {rgb(10, 12, 20), rgb(34, 40, 56), rgb(84, 98, 126), rgb(80, 230, 255)};
    default: return {rgb(20, 22, 32), rgb(60, 64, 82), rgb(116, 122, 142), rgb(200, 140, 70)};
    }
}

// Lays the ground for a wall tile and covers it completely, so it has to run before any overlay.
// darken scales the three block colours; 1 leaves the theme as it is.
void stoneBase(Canvas& c, Theme t, uint32_t seed, float darken) {
    ThemeLook l = look(t);
    BlockStyle st;
    st.dark = mul(l.dark, darken);
    st.mid = mul(l.mid, darken);
    st.light = mul(l.light, darken);
    st.seed = seed;
    st.bevel = 3.5f;
    st.round = 2.5f;
    st.rough = 0.45f;
    if (t == BASALT) {
        // Columns of basalt: two tall faces with a lit edge between them.
        block(c, 0, 0, 40, 40, st);
        c.fill(poly({{19, 0}, {23, 0}, {21, 40}, {17, 40}}), mul(l.dark, 0.7f), 0.8f);
        c.fill(segment(23, 0, 21.5f, 40, 1.0f), l.light, 0.35f);
        return;
    }
    if (t == RUIN) {
        // Old brickwork: three courses of blocks with dark mortar.
        c.fill(rect(0, 0, 40, 40), mul(l.dark, 0.7f * darken));
        // Three courses of 13.34 add up to 40.02, just enough to reach the bottom edge. The odd
        // course starts at -10, so its bricks begin at -10, 10 and 30 and the tile edge cuts the
        // outer two in half.
        for (int row = 0; row < 3; row++) {
            float y0 = row * 13.34f, y1 = y0 + 13.34f;
            float off = (row % 2) ? -10.f : 0.f;
            for (float x = off; x < 40; x += 20) {
                BlockStyle b = st;
                // Adding 20 keeps the value positive for the brick at x = -10. The seven bricks
                // get the distinct offsets 20, 40, 17, 37, 57, 34 and 54, so no two share grain
                // and tone by construction.
                b.seed = seed * 31 + uint32_t(row * 7 + int(x + 20));
                b.bevel = 2.f;
                b.round = 1.5f;
                float tone = 0.85f + 0.3f * hashf(b.seed, 3);
                b.dark = mul(st.dark, tone);
                b.mid = mul(st.mid, tone);
                b.light = mul(st.light, tone);
                // The 0.8 inset on the brick's sides leaves the dark fill showing as mortar, 1.6
                // wide between neighbours.
                block(c, x + 0.8f, y0 + 0.8f, x + 19.2f, y1 - 0.8f, b);
            }
        }
        return;
    }
    block(c, 0, 0, 40, 40, st);
}

void veins(Canvas& c, Theme t, uint32_t seed) {
    ThemeLook l = look(t);
    Col v = t == STONE ? rgb(214, 150, 70) : (t == RUIN ? rgb(150, 80, 50) : l.accent);
    for (int i = 0; i < 3; i++) {
        // Start points lie in the upper part (y from 3) and end points in the lower (y from 26),
        // so a vein always runs down across the tile. The last hash argument separates the
        // coordinates; the glints use 9 and 10 to stay clear of these.
        Pt a{4 + 30 * hashf(seed, uint32_t(i)), 3 + 10 * hashf(seed, uint32_t(i), 1)};
        Pt b{4 + 30 * hashf(seed, uint32_t(i), 2), 26 + 10 * hashf(seed, uint32_t(i), 3)};
        crack(c, a, b, 1.4f, v, seed + uint32_t(i));
        if (t == BASALT) c.fill(strokePath({a, b}, 3.5f), v, 0.12f);
    }
    // Glints of ore.
    for (int i = 0; i < 4; i++)
        c.fill(circle(6 + 28 * hashf(seed, uint32_t(i), 9), 6 + 28 * hashf(seed, uint32_t(i), 10), 1.3f),
               mix(v, Col{1, 1, 1}, 0.4f));
}

void smallCrystals(Canvas& c, Theme t, uint32_t seed) {
    Col hues[3] = {rgb(90, 200, 255), rgb(220, 110, 255), rgb(120, 255, 170)};
    for (int i = 0; i < 3; i++) {
        float x = 8 + 24 * hashf(seed, uint32_t(i)), y = 10 + 20 * hashf(seed, uint32_t(i), 1);
        float s = 3.5f + 2.f * hashf(seed, uint32_t(i), 2);
        Col h = hues[(i + (t == BASALT ? 0 : int(seed))) % 3];
        c.fill(circle(x, y, s + 1.5f), Col{0.02f, 0.02f, 0.04f}, 0.6f);
        gem(c,
            {{x, y - s * 1.4f},
             {x + s, y - s * 0.2f},
             {x + s * 0.6f, y + s},
             {x - s * 0.6f, y + s},
             {x - s, y - s * 0.2f}},
            Pt{x, y}, h, 1.1f);
    }
}

void roots(Canvas& c, uint32_t seed, Col col) {
    for (int i = 0; i < 4; i++) {
        std::vector<Pt> p;
        float x = 4 + 32 * hashf(seed, uint32_t(i));
        for (int k = 0; k < 6; k++) {
            // The path starts at y = -1, outside the tile, so the root seems to grow in from
            // above. One hash per root stretches its steps, while x drifts a little at each of
            // them.
            p.push_back({x, -1 + k * 5.f * (1 + hashf(seed, uint32_t(i)))});
            x += (hashf(seed, uint32_t(i), uint32_t(k)) - 0.5f) * 6;
        }
        // The dark stroke goes first and is wider, leaving a shaded rim. Both widths shrink with
        // i, and the light one would turn negative at i = 7, so adding many roots needs a gentler
        // step.
        c.fill(strokePath(p, 2.2f - i * 0.3f), mul(col, 0.4f));
        c.fill(strokePath(p, 1.3f - i * 0.2f), col);
    }
}

void mossPatches(Canvas& c, uint32_t seed, Col col, bool top) {
    Shape s{{0, 0, 40, 40}, [=](float x, float y) {
                // 5 is 40 / 8, the width of the tile in noise cells, so the scale and this
                // argument should change together.
                float n = pfbm(x / 8, y / 8, 5, 3, seed);
                // With top set, the bias adds 0.5 to the noise at y = 0, nothing at y = 14 and
                // -0.5 at y = 28. Moss therefore needs only 0.12 at the upper edge, the usual 0.62
                // at y = 14 and 1.12 by y = 28, which keeps it hanging from the top.
                float bias = top ? (1 - y / 14.f) : 0.f;
                return n + bias * 0.5f > 0.62f;
            }};
    c.fill(s, [=](float x, float y) {
        float n = pfbm(x / 3, y / 3, 13, 2, seed + 5);
        return mix(mul(col, 0.55f), mix(col, Col{0.8f, 1, 0.5f}, 0.3f), n);
    });
}

void carved(Canvas& c, Theme t) {
    ThemeLook l = look(t);
    c.fill(subtract(roundRect(5, 5, 35, 35, 3), roundRect(8, 8, 32, 32, 2)), mul(l.dark, 0.8f), 0.8f);
    // The two shapes share their upper left corner, so only a 0.8 wide strip along the right and
    // bottom remains. Lighting that side makes the frame look cut into the stone.
    c.fill(subtract(roundRect(8, 8, 32.8f, 32.8f, 2), roundRect(8, 8, 32, 32, 2)), l.light, 0.4f);
    c.fill(poly(regular(20, 20, 5, 4, 0.785f)), mul(l.dark, 0.9f), 0.8f);
    c.fill(poly(regular(20, 19.5f, 3, 4, 0.785f)), l.light, 0.5f);
}

void rubble(Canvas& c, Theme t, uint32_t seed) {
    ThemeLook l = look(t);
    c.fill(rect(0, 0, 40, 40), mul(l.dark, 0.6f));
    for (int i = 0; i < 9; i++) {
        // Nine stones on a 3 by 3 grid: i % 3 is the column and i / 3 the row. Rows are painted
        // from top to bottom, so lower stones overlap the ones above, and the dark fill shows in
        // the gaps.
        float x = 5 + (i % 3) * 14 + 4 * (hashf(seed, uint32_t(i)) - 0.5f);
        float y = 6 + (i / 3) * 13 + 4 * (hashf(seed, uint32_t(i), 1) - 0.5f);
        float r = 6 + 2 * hashf(seed, uint32_t(i), 2);
        std::vector<Pt> p;
        for (int k = 0; k < 7; k++) {
            // 0.8976 is a seventh of a full turn. The angular jitter is scaled by 0.5, less than
            // that step, so the corners keep their order and the outline does not fold over
            // itself.
            float a = k * 0.8976f + hashf(seed, uint32_t(i), uint32_t(k)) * 0.5f;
            float rr = r * (0.75f + 0.3f * hashf(seed, uint32_t(i * 9 + k)));
            p.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
        }
        Col base = mix(l.mid, l.light, 0.3f * hashf(seed, uint32_t(i), 5));
        sphere(c, poly(p), x, y, r, base, 0.15f);
    }
}

void pillar(Canvas& c, Theme t) {
    ThemeLook l = look(t);
    c.fill(rect(0, 0, 40, 40), mul(l.dark, 0.5f));
    c.fill(rect(7, 0, 33, 40), [=](float x, float) {
        // u runs from -1 to 1 across the shaft, and (u, 0, sqrt(1 - u * u)) is the surface normal
        // of an upright cylinder. The max guards the square root against a slightly negative value
        // at the edges.
        float u = (x - 20) / 13;
        float sh = lambert(u, 0, std::sqrt(std::max(0.f, 1 - u * u)));
        Col col = mix(l.dark, l.light, 0.2f + 0.8f * sh);
        // The period 6.5 fits the 26 wide shaft exactly four times, so the fluting starts and ends
        // on a crest. Changing the shaft's width calls for a new period.
        float flute = 0.5f + 0.5f * std::cos((x - 7) * 6.2831f / 6.5f);
        return mul(col, 0.85f + 0.15f * flute);
    });
    BlockStyle cap{l.dark, l.mid, l.light, 2.f, 1.f, 0.3f, 7, 1.f};
    block(c, 3, 0, 37, 6, cap);
    block(c, 3, 34, 37, 40, cap);
    if (t == BASALT) c.fill(rect(19, 6, 21, 34), l.accent, 0.35f);
}

void ceilingDrips(Canvas& c, Theme t, uint32_t seed) {
    ThemeLook l = look(t);
    for (int i = 0; i < 4; i++) {
        float x = 5 + i * 10 + 3 * hashf(seed, uint32_t(i));
        float len = 6 + 7 * hashf(seed, uint32_t(i), 1);
        Shape s = poly({{x - 3.5f, 33}, {x + 3.5f, 33}, {x, 33 + len}});
        if (33 + len > 40) s = intersect(s, rect(0, 0, 40, 40));
        Col col = t == BASALT ? mix(l.accent, Col{1, 1, 1}, 0.3f) : l.mid;
        c.fill(s, [=](float xx, float) {
            return mix(mul(col, 1.1f), mul(col, 0.6f), clamp01((xx - x + 3) / 6));
        });
    }
}

void ledgeTop(Canvas& c, Theme t) {
    ThemeLook l = look(t);
    c.fill(rect(0, 0, 40, 5), [=](float, float y) { return mix(l.light, l.mid, y / 5); });
    // Moss here uses the fixed seeds 41 and 42 instead of the tile's own, so the growth on a ledge
    // depends on the theme alone.
    if (t == STONE) mossPatches(c, 41, rgb(120, 100, 50), true);
    if (t == RUIN) mossPatches(c, 42, rgb(80, 140, 50), true);
    if (t == BASALT) c.fill(rect(0, 0, 40, 1.5f), l.accent, 0.6f);
}

void rune(Canvas& c) {
    Col cyan = rgb(90, 230, 255);
    c.fill(roundRect(6, 6, 34, 34, 3), rgb(14, 16, 26), 0.7f);
    Shape r = unite(unite(segment(20, 10, 20, 30, 2.2f), segment(13, 15, 27, 25, 2.2f)),
                    unite(segment(27, 15, 13, 25, 2.2f), ring(20, 20, 8.5f, 10.2f)));
    c.fill(r, cyan);
    c.glow(2.5f, Col{0, 0, 0}, 0.f);
    c.light(
        circle(20, 20, 14),
        [](float x, float y) {
            float d = std::sqrt((x - 20) * (x - 20) + (y - 20) * (y - 20));
            return Col{0.35f * clamp01(1 - d / 14), 0, 0};
        },
        cyan);
}

void wallPiece(Canvas& c, Theme t, Role r, uint32_t seed) {
    ThemeLook l = look(t);
    switch (r) {
    case PILLAR: pillar(c, t); return;
    case RUBBLE: rubble(c, t, seed); return;
    default: break;
    }
    // The dark block is a whole scenario's wall: dark, but still apart from
    // the black of an open cave.
    stoneBase(c, t, seed, r == DARK ? 0.78f : (r == RUNE ? 0.55f : 1.f));
    switch (r) {
    case CRACKED:
        crack(c, {6, 2}, {22, 38}, 1.6f, mul(l.dark, 0.5f), seed);
        crack(c, {14, 20}, {36, 14}, 1.2f, mul(l.dark, 0.5f), seed + 1);
        break;
    case VEINS: veins(c, t, seed); break;
    case CRYSTALS: smallCrystals(c, t, seed); break;
    case OVERGROWN:
        if (t == BASALT) mossPatches(c, seed, rgb(170, 220, 255), true);
        else if (t == RUIN) mossPatches(c, seed, rgb(70, 130, 45), false);
        else roots(c, seed, rgb(150, 100, 60));
        break;
    case CARVED: carved(c, t); break;
    case LEDGE: ledgeTop(c, t); break;
    case CEILING: ceilingDrips(c, t, seed); break;
    case MOSS:
        mossPatches(c, seed,
                    t == BASALT ? rgb(150, 200, 240) : (t == RUIN ? rgb(90, 150, 50) : rgb(110, 130, 70)),
                    false);
        break;
    case RUNE: rune(c); break;
    default: break;
    }
}

void soil(Canvas& c, Col dark, Col mid, Col light, uint32_t seed, int pebbles) {
    c.fill(rect(0, 0, 40, 40), [=](float x, float y) {
        float n = pfbm(x / 10, y / 10, 4, 4, seed);
        float g = pfbm(x / 2.5f, y / 2.5f, 16, 2, seed + 3);
        // The weights add up to 1.15, so v can pass 1 where both noises peak; the min below keeps
        // the mix from overshooting the light colour.
        float v = n * 0.8f + g * 0.35f;
        Col col = v < 0.5f ? mix(dark, mid, v * 2) : mix(mid, light, std::min(1.f, (v - 0.5f) * 2));
        // Dug edges read softly darker.
        float e = std::min(std::min(x, 40 - x), std::min(y, 40 - y));
        return mul(col, 0.8f + 0.2f * clamp01(e / 3));
    });
    for (int i = 0; i < pebbles; i++) {
        float x = 3 + 34 * hashf(seed, uint32_t(i)), y = 3 + 34 * hashf(seed, uint32_t(i), 1);
        float r = 1.2f + 1.8f * hashf(seed, uint32_t(i), 2);
        Col pc = mix(rgb(120, 110, 100), rgb(170, 150, 120), hashf(seed, uint32_t(i), 3));
        // The shadow is painted before the pebble and offset down and to the right, so only a
        // sliver of it remains visible.
        c.fill(ellipse(x + 0.5f, y + 0.8f, r * 1.2f, r), mul(dark, 0.6f), 0.7f);
        sphere(c, ellipse(x, y, r * 1.2f, r), x, y, r * 1.2f, pc, 0.3f);
    }
}

void hardWall(Canvas& c) {
    BlockStyle st{rgb(20, 22, 28), rgb(56, 60, 70), rgb(120, 126, 140), 4.f, 3.f, 0.15f, 3, 1.f};
    block(c, 0, 0, 40, 40, st);
    // Brushed plate with diagonal bands.
    c.fill(roundRect(4, 4, 36, 36, 1.5f), [](float x, float y) {
        float b = 0.5f + 0.5f * std::sin((x + y) * 0.5f);
        return mix(rgb(46, 50, 60), rgb(78, 84, 98), b * 0.5f + 0.25f);
    });
    // Subtracting a rectangle shifted by one from the top left leaves one unit wide strips along
    // the top and left, a lit edge for the plate.
    c.fill(subtract(rect(4, 4, 36, 36), rect(5, 5, 36, 36)), rgb(150, 156, 170), 0.6f);
    for (Pt p : std::vector<Pt>{{8, 8}, {32, 8}, {8, 32}, {32, 32}}) {
        c.fill(circle(p.x + 0.6f, p.y + 0.8f, 2.6f), rgb(10, 10, 14));
        sphere(c, circle(p.x, p.y, 2.4f), p.x, p.y, 2.4f, rgb(150, 150, 160), 0.9f);
    }
    // A dark slot with a thin pale line one unit lower, which makes it look sunk into the plate.
    c.fill(segment(12, 20, 28, 20, 2.f), rgb(26, 28, 34));
    c.fill(segment(12, 21, 28, 21, 0.8f), rgb(120, 126, 140), 0.5f);
}

void obsidian(Canvas& c) {
    BlockStyle st{rgb(6, 4, 12), rgb(26, 18, 40), rgb(80, 64, 120), 4.f, 1.5f, 0.5f, 65, 1.5f};
    block(c, 0, 0, 40, 40, st);
    c.fill(poly({{4, 10}, {14, 4}, {10, 16}}), Col{1, 1, 1}, 0.08f);
    c.fill(poly({{24, 30}, {36, 22}, {33, 34}}), Col{1, 1, 1}, 0.05f);
    for (Pt p : std::vector<Pt>{{5, 5}, {35, 5}, {5, 35}, {35, 35}}) {
        c.fill(poly(regular(p.x, p.y, 3.4f, 4, 0.785f)), rgb(30, 20, 4));
        gem(c, regular(p.x, p.y, 2.8f, 4, 0.785f), p, rgb(230, 170, 50), 1.f);
    }
}

void brittle(Canvas& c) {
    BlockStyle st{rgb(96, 76, 50), rgb(170, 146, 104), rgb(226, 206, 160), 3.f, 1.f, 0.35f, 66, 2.f};
    block(c, 0, 0, 40, 40, st);
    Col d = rgb(50, 36, 22);
    // The first three cracks meet at (20, 19), so the block seems to break from one point. Move
    // that point in all three calls; the last argument differs so that the lines do not wander
    // alike.
    crack(c, {2, 12}, {20, 19}, 1.5f, d, 1);
    crack(c, {20, 19}, {38, 9}, 1.3f, d, 2);
    crack(c, {20, 19}, {16, 38}, 1.5f, d, 3);
    crack(c, {18, 30}, {35, 34}, 1.1f, d, 4);
    crack(c, {9, 2}, {12, 15}, 1.0f, d, 5);
    c.fill(poly({{24, 22}, {30, 24}, {26, 28}}), d, 0.8f);  // a chip missing
}

void slider(Canvas& c) {
    BlockStyle st{rgb(40, 90, 140), rgb(110, 180, 230), rgb(210, 245, 255), 3.f, 0.6f, 0.2f, 67, 2.5f};
    block(c, 0, 0, 40, 40, st);
    c.fill(rect(2, 2, 38, 7),
           [](float, float y) { return mix(rgb(240, 255, 255), rgb(160, 220, 250), (y - 2) / 5); });
    for (int i = 0; i < 3; i++) c.fill(segment(6 + i * 11, 34, 14 + i * 11, 12, 1.6f), Col{1, 1, 1}, 0.35f);
    // Arrows both ways: things slide along it.
    c.fill(poly({{8, 22}, {14, 17}, {14, 27}}), rgb(30, 80, 130), 0.7f);
    c.fill(poly({{32, 22}, {26, 17}, {26, 27}}), rgb(30, 80, 130), 0.7f);
}

void ironBanded(Canvas& c) {
    wallPiece(c, STONE, PLAIN, 122);
    for (float y : {9.f, 27.f}) {
        c.fill(rect(0, y, 40, y + 5),
               [=](float, float yy) { return mix(rgb(130, 110, 90), rgb(50, 36, 28), (yy - y) / 5); });
        for (float x : {6.f, 20.f, 34.f})
            sphere(c, circle(x, y + 2.5f, 1.6f), x, y + 2.5f, 1.6f, rgb(170, 150, 120), 0.8f);
    }
}

void timber(Canvas& c) {
    c.fill(rect(0, 0, 40, 40), rgb(30, 18, 10));
    for (int i = 0; i < 4; i++) {
        float y0 = i * 10.f;
        c.fill(roundRect(0.5f, y0 + 0.6f, 39.5f, y0 + 9.4f, 1.5f), [=](float x, float y) {
            float grain = pfbm(x / 14, (y + i * 7) * 0.9f, 3, 3, 123 + uint32_t(i));
            Col col = mix(rgb(92, 56, 28), rgb(160, 108, 60), grain);
            return mul(col, 1.1f - 0.5f * clamp01((y - y0 - 1) / 8));
        });
        float nx = (i % 2) ? 6.f : 34.f;
        c.fill(circle(nx, y0 + 5, 1.2f), rgb(40, 40, 44));
    }
    c.fill(rect(17, 0, 23, 40),
           [](float x, float) { return mix(rgb(120, 80, 44), rgb(60, 36, 18), (x - 17) / 6); });
}

void redBrick(Canvas& c) {
    c.fill(rect(0, 0, 40, 40), rgb(56, 44, 40));
    for (int row = 0; row < 4; row++) {
        float off = (row % 2) ? -10.f : 0.f;
        for (float x = off; x < 40; x += 20) {
            uint32_t s = uint32_t(row * 13 + int(x + 20));
            float tone = 0.8f + 0.35f * hashf(s, 124);
            BlockStyle b{mul(rgb(80, 24, 16), tone),
                         mul(rgb(150, 58, 38), tone),
                         mul(rgb(210, 110, 80), tone),
                         1.6f,
                         2.f,
                         0.3f,
                         s,
                         1.f};
            block(c, x + 0.7f, row * 10.f + 0.7f, x + 19.3f, row * 10.f + 9.3f, b);
        }
    }
}

void polished(Canvas& c, Col dark, Col mid, Col light, uint32_t seed) {
    BlockStyle st{dark, mid, light, 3.5f, 2.5f, 0.4f, seed, 2.f};
    block(c, 0, 0, 40, 40, st);
    c.fill(poly({{3, 3}, {22, 3}, {3, 16}}), Col{1, 1, 1}, 0.12f);
    // The inner shape shares the right and bottom sides, so what remains is a thin highlight along
    // the top and left.
    c.fill(subtract(roundRect(3, 3, 37, 37, 2), roundRect(4, 4, 37, 37, 2)), light, 0.4f);
}

// Indexed by a cell's offset within its set, so the order decides which picture a cell number
// gets. Reordering would silently change the tiles; cell 104, for example, is entry 3, CRYSTALS.
const Role SET_ROLES[8] = {PLAIN, CRACKED, VEINS, CRYSTALS, OVERGROWN, DARK, CARVED, RUBBLE};
// The stone set uses the four entries for cells 118 to 121. The ruin and basalt ranges stop after
// three, and basalt takes its RUNE from cell 271.
const Role EDGE_ROLES[4] = {LEDGE, CEILING, MOSS, RUNE};
}  // namespace

void drawDissolvable(Canvas& c);

// Cells are tested one by one and the first match returns; a number without a match leaves the
// canvas untouched.
void drawTile(int cell, Canvas& c) {
    if (cell == 83) return drawDissolvable(c);
    // Multiplying by 977 spreads the seeds of neighbouring cells apart, so small offsets such as
    // seed + 1 inside a painter do not run into the next cell's seed.
    uint32_t seed = uint32_t(cell) * 977u;
    if (cell == 1) return wallPiece(c, STONE, PLAIN, 1);
    if (cell == 3) return hardWall(c);
    if (cell == 65) return obsidian(c);
    if (cell == 66) return brittle(c);
    if (cell == 67) return slider(c);
    if (cell == 73) return soil(c, rgb(44, 24, 12), rgb(110, 66, 34), rgb(170, 112, 64), 73, 3);
    if (cell == 86) return soil(c, rgb(30, 16, 14), rgb(76, 44, 36), rgb(120, 74, 58), 86, 3);
    if (cell == 87) return soil(c, rgb(90, 64, 34), rgb(170, 134, 80), rgb(222, 190, 130), 87, 6);
    if (cell == 97) {
        // soil fills the whole tile, so it has to come before the roots.
        soil(c, rgb(44, 24, 12), rgb(104, 62, 32), rgb(160, 104, 60), 97, 2);
        return roots(c, 97, rgb(196, 150, 96));
    }
    if (cell == 98) {
        soil(c, rgb(44, 24, 12), rgb(110, 66, 34), rgb(170, 112, 64), 98, 3);
        return mossPatches(c, 98, rgb(90, 150, 50), true);
    }
    if (cell == 99) return soil(c, rgb(50, 38, 30), rgb(100, 80, 64), rgb(150, 130, 110), 99, 16);
    if (cell >= 101 && cell <= 108) return wallPiece(c, STONE, SET_ROLES[cell - 101], seed);
    if (cell == 113) return wallPiece(c, STONE, PILLAR, seed);
    if (cell >= 118 && cell <= 121) return wallPiece(c, STONE, EDGE_ROLES[cell - 118], seed);
    if (cell == 122) return ironBanded(c);
    if (cell == 123) return timber(c);
    if (cell == 124) return redBrick(c);
    if (cell == 125) return wallPiece(c, BASALT, PLAIN, 125);
    if (cell == 212) return polished(c, rgb(40, 36, 40), rgb(110, 100, 104), rgb(190, 180, 180), 212);
    if (cell == 213) return polished(c, rgb(110, 80, 40), rgb(196, 160, 100), rgb(240, 220, 170), 213);
    if (cell >= 251 && cell <= 258) return wallPiece(c, RUIN, SET_ROLES[cell - 251], seed);
    if (cell == 263) return wallPiece(c, RUIN, PILLAR, seed);
    if (cell >= 268 && cell <= 270) return wallPiece(c, RUIN, EDGE_ROLES[cell - 268], seed);
    if (cell == 271) return wallPiece(c, BASALT, RUNE, seed);  // set 1 "y" and set 2 "e"
    // The offset is taken from 271, although that cell is the rune, so 272 maps to entry 1,
    // CRACKED, and 278 to entry 7, RUBBLE. The plain basalt wall is cell 125.
    if (cell >= 272 && cell <= 278) return wallPiece(c, BASALT, SET_ROLES[cell - 271], seed);
    if (cell == 283) return wallPiece(c, BASALT, PILLAR, seed);
    if (cell >= 290 && cell <= 292) return wallPiece(c, BASALT, EDGE_ROLES[cell - 290], seed);
    if (cell == 293) return wallPiece(c, BASALT, CARVED, seed);
}
