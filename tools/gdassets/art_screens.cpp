// Interface pictures: pointer, status icon, menu panels, the title, the
// studio logo, the intro picture and the window icon.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
// Paints the interface pictures from vector shapes and picks the painter by cell number. drawUi,
// drawPanel, drawTitle and drawIntro draw on a canvas the caller supplies, while drawIcon makes
// its own and returns the finished Image. Coordinates are written for fixed picture sizes, so a
// painter and its canvas size have to change together. Art is reused by drawing it on a separate
// Canvas, resolving that to an Image and placing it with drawImage, which is how the intro picture
// gets the title. Later fills cover earlier ones, so call order is layer order.
const float PI = 3.14159265f;

void pointer(Canvas& c) {
    std::vector<Pt> p = {{1.5f, 1.5f}, {1.5f, 21},  {6.5f, 16.5f}, {10.5f, 25},
                         {14, 23.5f},  {10, 15.5f}, {16.5f, 15.5f}};
    c.fill(poly(p), [](float x, float y) {
        return mix(rgb(255, 245, 170), rgb(230, 140, 30), clamp01((x + y) / 30));
    });
    c.fill(poly({{3, 5}, {3, 14}, {7, 10}}), Col{1, 1, 1}, 0.5f);
    c.outline(1.2f, rgb(40, 16, 4));
    c.shadow(1.5f, 2.f, 1.5f, 0.5f);
}

void collected(Canvas& c) {
    c.fill(circle(20, 20, 18), [](float x, float y) {
        float d = std::sqrt((x - 20) * (x - 20) + (y - 20) * (y - 20)) / 18;
        return mix(rgb(255, 230, 120), rgb(200, 120, 20), d);
    });
    c.fill(ring(20, 20, 15.5f, 17), rgb(255, 250, 210), 0.6f);
    // The object gets its own canvas, with the same supersampling as the target, because
    // drawObject works in 40 by 40 tile coordinates. The resolved picture is then placed at 30 by
    // 30, covering x 5 to 35 and y 4 to 34 inside the coin.
    Canvas g(40, 40, c.ss);
    drawObject(72, g);
    Image gi = g.resolve();
    c.drawImage(gi.resized(30, 30), 5, 4);
    // The tick is stroked twice along one path, wide and dark first, so a dark rim is left around
    // the narrower green stroke.
    c.fill(strokePath({{20, 30}, {25, 35}, {36, 22}}, 5.f), rgb(20, 60, 10));
    c.fill(strokePath({{20, 30}, {25, 35}, {36, 22}}, 3.f), rgb(120, 240, 90));
    c.outline(0.8f, pal::ink);
}

// A dark stone slab with a carved border and crystal studs.
void slab(Canvas& c, float w, float h, bool deep) {
    BlockStyle st{
        rgb(14, 15, 22), rgb(40, 42, 54), rgb(96, 100, 118), 6.f, 0.25f, 0.4f, uint32_t(w + h), 10.f};
    block(c, 2, 2, w - 2, h - 2, st);
    // Recessed middle where text sits.
    float m = deep ? 18 : 14;
    c.fill(roundRect(m, m, w - m, h - m, 6), [=](float x, float y) {
        float n = fbm(x / 30, y / 30, 3, 180);
        float vx = std::fabs(x / w - 0.5f) * 2, vy = std::fabs(y / h - 0.5f) * 2;
        float v = 1 - 0.35f * std::pow(std::max(vx, vy), 3.f);
        return mul(mix(rgb(10, 11, 18), rgb(26, 28, 40), n), v);
    });
    // Groove: dark below the top-left, lit below the bottom-right.
    c.fill(subtract(roundRect(m - 3, m - 3, w - m + 3, h - m + 3, 8),
                    roundRect(m - 1, m - 1, w - m + 1, h - m + 1, 7)),
           rgb(6, 6, 10));
    c.fill(subtract(roundRect(m - 1, m - 1, w - m + 1, h - m + 1, 7), roundRect(m, m, w - m, h - m, 6)),
           rgb(200, 150, 70), 0.8f);
    // Crystal studs in the corners and the middle of the top and bottom.
    Col hues[4] = {rgb(60, 170, 255), rgb(170, 80, 245), rgb(40, 210, 90), rgb(255, 190, 40)};
    Pt pts[6] = {{9, 9}, {w - 9, 9}, {9, h - 9}, {w - 9, h - 9}, {w / 2, 8}, {w / 2, h - 8}};
    for (int i = 0; i < 6; i++) {
        float r = i < 4 ? 5.f : 4.5f;
        c.fill(circle(pts[i].x, pts[i].y, r + 1.5f), rgb(8, 8, 12));
        gem(c, regular(pts[i].x, pts[i].y, r, i < 4 ? 6 : 4, -PI / 2), pts[i], hues[i % 4], 1.1f);
    }
    // Torchlight from the upper left.
    c.light(
        rect(0, 0, w, h),
        [=](float x, float y) {
            float d = std::sqrt(x * x + y * y) / std::sqrt(w * w + h * h);
            return Col{0.18f * (1 - d), 0, 0};
        },
        pal::torch);
    c.outline(1.5f, pal::ink);
}

void banner(Canvas& c) {
    BlockStyle st{rgb(30, 26, 24), rgb(80, 70, 60), rgb(160, 140, 110), 4.f, 0.4f, 0.35f, 183, 6.f};
    block(c, 20, 10, 380, 50, st);
    c.fill(subtract(roundRect(26, 15, 374, 45, 4), roundRect(28, 17, 372, 43, 3)), rgb(200, 150, 70), 0.8f);
    for (float x : {8.f, 392.f}) {
        c.fill(poly(regular(x, 30, 10, 4, 0)), rgb(10, 10, 14));
        gem(c, regular(x, 30, 8.5f, 4, 0), {x, 30}, rgb(60, 170, 255), 1.1f);
    }
    c.outline(1.5f, pal::ink);
}

void titleLogo(Canvas& c) {
    // The ledge the two figures stand on.
    BlockStyle st{rgb(24, 22, 28), rgb(70, 64, 72), rgb(140, 130, 130), 2.5f, 0.6f, 0.45f, 202, 3.f};
    block(c, 2, 1, 478, 11, st);
    c.fill(rect(4, 1, 476, 3), rgb(150, 120, 70), 0.6f);
    // Built once; thread-safe as a function-local static.
    static const TextMask m = [] {
        TextMask t;
        renderTextMask(t, fontPath("DejaVuSans-Bold.ttf"), "GLEAMDEEP", 66, 480, 90, 3, 2.f);
        return t;
    }();
    Shape t = textShape(m, 0, 10);
    c.fill(t, [](float x, float y) {
        // Crystal letters: cold at the top, violet below, facet bands.
        float v = clamp01((y - 22) / 62);
        Col col = v < 0.5f ? mix(rgb(220, 250, 255), rgb(70, 170, 255), v * 2)
                           : mix(rgb(70, 170, 255), rgb(120, 60, 220), (v - 0.5f) * 2);
        float band = std::fabs(std::fmod(x * 0.35f - y * 0.8f + 400, 14.f) - 7) < 1.0f ? 0.25f : 0.f;
        return add(col, Col{band, band, band});
    });
    c.fill(intersect(t, rect(0, 52, 480, 55)), Col{1, 1, 1}, 0.35f);
    c.outline(2.2f, rgb(8, 14, 40));
    c.outline(1.2f, rgb(200, 150, 70));
    c.outline(1.5f, pal::ink);
    c.shadow(3, 4, 3, 0.7f);
    for (Pt p : std::vector<Pt>{{68, 33}, {252, 30}, {418, 62}}) sparkle(c, p.x, p.y, 9, Col{1, 1, 1}, 0.95f);
}

void studioLogo(Canvas& c) {
    static const TextMask m = [] {
        TextMask t;
        renderTextMask(t, fontPath("DejaVuSerif-Bold.ttf"), "ORVANE", 50, 290, 80, 3, 5.f);
        return t;
    }();
    Shape t = textShape(m, 0, 22);
    c.fill(t,
           [](float, float y) { return mix(rgb(255, 240, 190), rgb(220, 130, 40), clamp01((y - 40) / 50)); });
    c.outline(1.6f, rgb(40, 14, 4));
    // A crystal over the name and a thin rule under it.
    gem(c, {{145, 2}, {156, 12}, {145, 24}, {134, 12}}, {145, 12}, rgb(80, 190, 255), 1.2f);
    c.fill(rect(30, 100, 260, 102.5f), [](float x, float) {
        float t = std::fabs(x - 145) / 115;
        return mix(rgb(255, 220, 140), rgb(120, 60, 20), t);
    });
    c.outline(1.f, pal::ink);
}

Col caveBackdrop(float x, float y) {
    float n = fbm(x / 90, y / 90, 4, 340);
    // The factor 1 - y / 900 weakens the noise going down, to a third at y = 600, so the backdrop
    // is darkest near the floor.
    Col col = mix(rgb(6, 8, 16), rgb(20, 24, 44), n * (1 - y / 900));
    // Torch glow on the left, crystal glow on the right.
    float t = std::exp(-((x - 120) * (x - 120) + (y - 380) * (y - 380)) / 40000.f);
    float g = std::exp(-((x - 650) * (x - 650) + (y - 450) * (y - 450)) / 50000.f);
    return add(add(col, mul(pal::torch, 0.35f * t)), mul(rgb(80, 160, 255), 0.25f * g));
}

void introPicture(Canvas& c) {
    c.fill(rect(0, 0, 800, 600), caveBackdrop);
    // Rock masses: ceiling, two walls, floor.
    Shape rockMass{{0, 0, 800, 600}, [](float x, float y) {
                       float n = fbm(x / 60, y / 60, 4, 341) * 90;
                       bool ceiling = y < 60 + n * 0.8f - 40 * std::sin(x / 800 * PI);
                       bool left = x < 60 + n - y * 0.05f;
                       bool right = x > 740 - n + y * 0.04f;
                       bool floor = y > 500 - n * 0.5f + 20 * std::sin(x / 130);
                       return ceiling || left || right || floor;
                   }};
    c.fill(rockMass, [](float x, float y) {
        float n = fbm(x / 14, y / 14, 4, 342);
        Col col = mix(rgb(14, 14, 22), rgb(54, 56, 72), n);
        float t = std::exp(-((x - 120) * (x - 120) + (y - 380) * (y - 380)) / 30000.f);
        return add(col, mul(pal::torch, 0.4f * t));
    });
    // Stalactites.
    for (int k = 0; k < 14; k++) {
        float x = 70 + k * 50 + 20 * hashf(343, uint32_t(k)), len = 30 + 70 * hashf(344, uint32_t(k));
        float top = 40 + 20 * std::sin(x / 800 * PI);
        c.fill(poly({{x - 9, top}, {x + 9, top}, {x + 1, top + len}}), [=](float xx, float) {
            return mix(rgb(60, 62, 80), rgb(18, 18, 28), clamp01((xx - x + 9) / 18));
        });
    }
    // Crystal clusters glowing on the floor and walls.
    Col hues[4] = {rgb(60, 170, 255), rgb(170, 80, 245), rgb(40, 210, 90), rgb(255, 190, 40)};
    struct Cl {
        float x, y, s;
        int hue;
    };
    const Cl clusters[] = {{640, 500, 1.6f, 0}, {700, 470, 1.1f, 1}, {150, 520, 1.2f, 2},
                           {560, 520, 0.9f, 3}, {90, 300, 0.8f, 1},  {730, 260, 0.9f, 0},
                           {330, 530, 0.8f, 0}, {450, 540, 0.7f, 1}};
    for (const Cl& cl : clusters) {
        c.light(
            circle(cl.x, cl.y - 20 * cl.s, 90 * cl.s),
            [=](float x, float y) {
                float d =
                    std::sqrt((x - cl.x) * (x - cl.x) + (y - cl.y + 20 * cl.s) * (y - cl.y + 20 * cl.s)) /
                    (90 * cl.s);
                return Col{0.35f * (1 - d) * (1 - d), 0, 0};
            },
            hues[cl.hue]);
        for (int k = -2; k <= 2; k++) {
            float h = (46 - std::abs(k) * 12) * cl.s, w = 9 * cl.s, bx = cl.x + k * 11 * cl.s;
            float lean = k * 0.25f;
            Pt tip{bx + lean * h, cl.y - h};
            gem(c,
                {tip, {bx + w, cl.y - h * 0.7f}, {bx + w, cl.y}, {bx - w, cl.y}, {bx - w, cl.y - h * 0.7f}},
                {bx, cl.y - h * 0.5f}, hues[(cl.hue + (k + 2)) % 4 == 3 ? cl.hue : cl.hue], 1.1f);
        }
    }
    // A torch on the left wall.
    c.fill(rect(108, 380, 116, 420), rgb(70, 44, 24));
    c.fill(poly({{102, 382}, {122, 382}, {118, 370}, {106, 370}}), rgb(90, 70, 50));
    c.fill(ellipse(112, 355, 10, 20), rgb(255, 170, 50));
    c.fill(ellipse(112, 360, 5, 12), rgb(255, 250, 200));
    // The logo, larger.
    Canvas t(480, 100, 4);
    titleLogo(t);
    Image logo = t.resolve();
    c.drawImage(logo.resized(672, 140), 64, 110);
    // The two prospectors on the floor, lamps lit.
    for (int i = 0; i < 2; i++) {
        Canvas f(40, 40, 12);
        drawFigure(i == 0 ? 300 : 329, f);
        Image fig = f.resolve().resized(120, 120);
        float fx = i == 0 ? 250 : 430;
        c.light(
            circle(fx + 60, 470, 120),
            [=](float x, float y) {
                float d = std::sqrt((x - fx - 60) * (x - fx - 60) + (y - 470) * (y - 470)) / 120;
                return Col{0.3f * (1 - d) * (1 - d), 0, 0};
            },
            pal::torch);
        c.drawImage(fig, fx, 392);
    }
    for (int k = 0; k < 30; k++)
        sparkle(c, 80 + 640 * hashf(345, uint32_t(k)), 80 + 420 * hashf(346, uint32_t(k)),
                2 + 4 * hashf(347, uint32_t(k)), Col{1, 1, 1}, 0.5f + 0.5f * hashf(348, uint32_t(k)));
}
}  // namespace

// Scroll arrow of the level list: a golden wedge on a dark round stud, so
// it reads on the panel and on the black of an open cave alike.
void scrollArrow(Canvas& c, bool up) {
    c.fill(circle(20, 20, 18), [](float x, float y) {
        float d = std::sqrt((x - 16) * (x - 16) + (y - 15) * (y - 15)) / 26;
        return mix(rgb(70, 74, 92), rgb(16, 17, 26), clamp01(d));
    });
    c.fill(ring(20, 20, 16, 18), rgb(200, 150, 70), 0.8f);
    float tip = up ? 8 : 32, base = up ? 28 : 12;
    std::vector<Pt> p = {{20, tip}, {32, base}, {8, base}};
    c.fill(poly(p), [=](float x, float y) {
        return mix(rgb(255, 245, 170), rgb(230, 140, 30), clamp01((x + (up ? y : 40 - y)) / 50));
    });
    c.fill(
        poly({{20, up ? tip + 5 : tip - 5}, {24, up ? tip + 11 : tip - 11}, {16, up ? tip + 11 : tip - 11}}),
        Col{1, 1, 1}, 0.45f);
    c.outline(1.2f, pal::ink);
    c.shadow(1.5f, 2.f, 1.5f, 0.5f);
}

// A cell without a branch here leaves the canvas as it was.
void drawUi(int cell, Canvas& c) {
    if (cell == 2) pointer(c);
    if (cell == 77) collected(c);
    if (cell == 185 || cell == 186) scrollArrow(c, cell == 185);
    // 200 stays empty: text buttons name it.
}

void drawPanel(int cell, Canvas& c) {
    // Any cell not listed gets the banner, so a new panel needs its own case. The sizes passed
    // must match the canvas made for that cell.
    switch (cell) {
    // Tall panels stop short of the title picture above them.
    case 180: return slab(c, 400, 400, true);
    case 181: return slab(c, 400, 240, false);
    case 182: return slab(c, 560, 400, true);
    case 184: return slab(c, 640, 216, false);
    case 187: return slab(c, 400, 320, false);
    default: return banner(c);
    }
}

void drawTitle(int cell, Canvas& c) {
    if (cell == 202) titleLogo(c);
    if (cell == 205) studioLogo(c);
}

void drawIntro(int, Canvas& c) { introPicture(c); }

Image drawIcon() {
    Canvas c(32, 32, 4);
    c.fill(roundRect(0, 0, 32, 32, 6), [](float x, float y) {
        // The farthest point of the rounded square lies about 21.6 from (16, 14), so d stays below
        // 1 without a clamp.
        float d = std::sqrt((x - 16) * (x - 16) + (y - 14) * (y - 14)) / 22;
        return mix(rgb(40, 60, 110), rgb(8, 10, 20), d);
    });
    Canvas g(40, 40, 4);
    drawObject(72, g);
    c.drawImage(g.resolve().resized(30, 30), 1, 1);
    Image out = c.resolve();
    // Composites the icon over a near-black blue by adding the backdrop in proportion to the
    // missing coverage, which treats the colours as premultiplied by alpha. An opaque pixel (k =
    // 0) is unchanged; an empty corner (k = 1) gains exactly 0.02, 0.02, 0.04.
    for (RGBA& p : out.px) {  // the icon has no transparent colour
        float k = 1 - p.a;
        p.r += 0.02f * k;
        p.g += 0.02f * k;
        p.b += 0.04f * k;
        p.a = 1;
    }
    return out;
}
