// The prospectors (man and woman, four directions, walking), the dead
// player and the four monsters.
#include <cmath>

#include "tools/gdassets/art.h"

namespace {
const float PI = 3.14159265f;

struct Outfit {
    Col shirt, trousers, helmet, skin, hair, scarf;
    // Selects the braid and the scarf. The scarf colour is read only when this is set, so the
    // black in MAN never shows.
    bool woman;
};

const Outfit MAN{rgb(50, 110, 200),
                 rgb(110, 76, 44),
                 rgb(250, 200, 40),
                 rgb(240, 190, 150),
                 rgb(90, 56, 30),
                 rgb(0, 0, 0),
                 false};
const Outfit WOMAN{rgb(40, 150, 120),
                   rgb(70, 60, 90),
                   rgb(250, 250, 245),
                   rgb(245, 196, 160),
                   rgb(200, 90, 40),
                   rgb(220, 40, 50),
                   true};

// Mirror for figures facing left.
struct Pose {
    bool mirror;
    // Reflects about the middle of the cell: a braid at 16 lands at 24. It suits single points;
    // passing both edges of a rectangle through it would swap left and right, so side() writes
    // mirrored spans as 40 minus the right edge, then 40 minus the left.
    float X(float x) const { return mirror ? 40 - x : x; }
};

Shader flat(Col c, float top, float bottom) {
    // Brightness falls from 1.15 at top to 0.7 at bottom and is held there outside the span. The
    // two must differ, since their difference is the divisor. Capturing by value lets the shader
    // outlive this call.
    return [=](float, float y) { return mul(c, 1.15f - 0.45f * clamp01((y - top) / (bottom - top))); };
}

void lampBeam(Canvas& c, float x, float y) {
    c.fill(circle(x, y, 1.8f), rgb(255, 255, 220));
    c.fill(ring(x, y, 1.8f, 2.6f), rgb(140, 110, 40));
}

void side(Canvas& c, const Outfit& o, int frame, bool mirror) {
    Pose p{mirror};
    float bob = frame == 1 ? 0.f : -1.f;
    float swing = frame == 0 ? 1.f : (frame == 2 ? -1.f : 0.f);
    // Back leg, then front leg.
    for (int leg = 0; leg < 2; leg++) {
        float s = leg == 0 ? -swing : swing;
        float fx = 20 + s * 5.5f, hipx = 20 + (leg ? 1.f : -1.f);
        Col tr = leg == 0 ? mul(o.trousers, 0.7f) : o.trousers;
        c.fill(segment(p.X(hipx), 27 + bob, p.X(fx), 35, 5.f), tr);
        c.fill(ellipse(p.X(fx + 1.5f), 36.5f, 4.f, 2.2f), leg == 0 ? rgb(40, 26, 18) : rgb(70, 44, 28));
    }
    if (o.woman)  // braid down the back
        c.fill(strokePath({{p.X(16), 12 + bob}, {p.X(13.5f), 17 + bob}, {p.X(14), 22 + bob}}, 3.f), o.hair);
    // Back arm.
    c.fill(segment(p.X(19), 18 + bob, p.X(19 - swing * 4), 26 + bob, 3.6f), mul(o.shirt, 0.65f));
    // Body.
    c.fill(roundRect(p.mirror ? 40 - 26 : 14, 16 + bob, p.mirror ? 40 - 14 : 26, 29 + bob, 3),
           flat(o.shirt, 16, 29));
    c.fill(rect(p.mirror ? 40 - 26 : 14, 25 + bob, p.mirror ? 40 - 14 : 26, 27 + bob), rgb(80, 50, 24));
    c.fill(rect(p.X(21) - 1, 25 + bob, p.X(21) + 1, 27 + bob), rgb(230, 200, 80));
    if (o.woman)
        c.fill(roundRect(p.mirror ? 40 - 25 : 15, 15 + bob, p.mirror ? 40 - 15 : 25, 18.5f + bob, 1.5f),
               o.scarf);
    // Head, helmet and lamp.
    c.fill(circle(p.X(20.5f), 11 + bob, 5.8f), flat(o.skin, 6, 17));
    c.fill(circle(p.X(23.5f), 11 + bob, 0.9f), rgb(30, 20, 20));
    c.fill(intersect(ellipse(p.X(20), 9 + bob, 7.5f, 6.5f), rect(0, 0, 40, 9.5f + bob)),
           flat(o.helmet, 2, 10));
    c.fill(
        roundRect(p.mirror ? 40 - 28.5f : 11.5f, 8.5f + bob, p.mirror ? 40 - 11.5f : 28.5f, 10.5f + bob, 1),
        mul(o.helmet, 0.75f));
    lampBeam(c, p.X(26.5f), 6.5f + bob);
    // Front arm holding a small pick.
    float hx = 21 + swing * 4, hy = 26 + bob;
    c.fill(segment(p.X(hx), hy, p.X(hx + 3), hy - 9, 1.6f), rgb(130, 90, 50));
    c.fill(strokePath({{p.X(hx), hy - 11}, {p.X(hx + 4), hy - 9.5f}, {p.X(hx + 7), hy - 5}}, 1.8f),
           rgb(170, 176, 190));
    c.fill(segment(p.X(20.5f), 18 + bob, p.X(hx), hy, 3.6f), o.shirt);
    c.fill(circle(p.X(hx), hy, 1.9f), o.skin);
    c.outline(1.f, pal::ink);
    c.shadow(1.f, 1.5f, 1.5f, 0.5f);
}

void frontBack(Canvas& c, const Outfit& o, int frame, bool front) {
    float bob = frame == 1 ? 0.f : -1.f;
    float step = frame == 0 ? 1.f : (frame == 2 ? -1.f : 0.f);
    for (int leg = 0; leg < 2; leg++) {
        float x = leg ? 23.f : 17.f;
        float lift = (leg ? step : -step) > 0 ? 1.5f : 0.f;
        c.fill(segment(x, 27 + bob, x, 34 - lift, 5.f), o.trousers);
        c.fill(ellipse(x, 36 - lift, 3.4f, 2.2f), rgb(70, 44, 28));
    }
    if (!front) {  // pack on the back
        c.fill(roundRect(14.5f, 16 + bob, 25.5f, 27 + bob, 2), flat(rgb(150, 110, 60), 16, 27));
    }
    c.fill(roundRect(13, 16 + bob, 27, 29 + bob, 3.5f), flat(o.shirt, 16, 29));
    if (!front) c.fill(roundRect(15, 17 + bob, 25, 26 + bob, 2), flat(rgb(150, 106, 56), 17, 26));
    c.fill(rect(13, 25 + bob, 27, 27 + bob), rgb(80, 50, 24));
    if (front) c.fill(rect(19, 25 + bob, 21, 27 + bob), rgb(230, 200, 80));
    for (int arm = 0; arm < 2; arm++) {
        float sx = arm ? 27.f : 13.f, sw = (arm ? step : -step) * 1.5f;
        c.fill(segment(sx, 18 + bob, sx + (arm ? 1.5f : -1.5f), 26 + bob + sw, 3.6f), mul(o.shirt, 0.85f));
        c.fill(circle(sx + (arm ? 1.5f : -1.5f), 26.5f + bob + sw, 1.9f), o.skin);
    }
    if (o.woman) {
        if (front) c.fill(roundRect(14, 15 + bob, 26, 18.5f + bob, 1.5f), o.scarf);
        else c.fill(strokePath({{20, 12 + bob}, {20, 17 + bob}, {20.5f, 22 + bob}}, 3.f), o.hair);
    }
    c.fill(circle(20, 11 + bob, 6), flat(front ? o.skin : o.hair, 5, 17));
    if (front) {
        c.fill(circle(17.8f, 11.5f + bob, 0.9f), rgb(30, 20, 20));
        c.fill(circle(22.2f, 11.5f + bob, 0.9f), rgb(30, 20, 20));
        c.fill(segment(18.5f, 14.3f + bob, 21.5f, 14.3f + bob, 0.8f), rgb(150, 70, 60));
    }
    c.fill(intersect(ellipse(20, 9 + bob, 7.5f, 6.5f), rect(0, 0, 40, 9.5f + bob)), flat(o.helmet, 2, 10));
    c.fill(roundRect(11.5f, 8.5f + bob, 28.5f, 10.5f + bob, 1), mul(o.helmet, 0.75f));
    if (front) lampBeam(c, 20, 5.5f + bob);
    c.outline(1.f, pal::ink);
    c.shadow(1.f, 1.5f, 1.5f, 0.5f);
}

// A single picture for both prospectors, in the man's colours.
void deadPlayer(Canvas& c) {
    // Lying on the ground, the helmet rolled away, stars circling.
    c.fill(roundRect(8, 29, 30, 36, 3), flat(MAN.shirt, 29, 36));
    c.fill(roundRect(24, 30, 37, 35.5f, 2.5f), MAN.trousers);
    c.fill(circle(7.5f, 31.5f, 5), flat(MAN.skin, 27, 36));
    c.fill(segment(5, 30, 8, 33, 0.9f), rgb(30, 20, 20));
    c.fill(segment(8, 30, 5, 33, 0.9f), rgb(30, 20, 20));
    c.fill(intersect(ellipse(30, 24, 6.5f, 5.5f), rect(0, 0, 40, 24.5f)), flat(MAN.helmet, 18, 25));
    c.fill(roundRect(22.5f, 24, 37.5f, 25.8f, 0.8f), mul(MAN.helmet, 0.7f));
    c.outline(1.f, pal::ink);
    // Painted after the outline, so the stars have no ink edge. Steps of 2.1 radians put them
    // about a third of a turn apart on a flat ellipse above the head.
    for (int k = 0; k < 3; k++) {
        float a = k * 2.1f;
        sparkle(c, 9 + 8 * std::cos(a), 19 + 3 * std::sin(a), 3.f, rgb(255, 240, 150), 1.f);
    }
}

// ---- monsters ---------------------------------------------------------------

void eyes(Canvas& c, float x0, float x1, float y, float r, Col pupil, float look) {
    for (float x : {x0, x1}) {
        c.fill(circle(x, y, r), rgb(250, 250, 240));
        // look moves the pupil and its glint sideways while the white stays put. Keep it under
        // about half of r, or the pupil leaves the white; dropper goes to 0.8 with an r of 2.2.
        c.fill(circle(x + look, y + 0.3f, r * 0.5f), pupil);
        c.fill(circle(x + look - r * 0.25f, y - r * 0.3f, r * 0.2f), Col{1, 1, 1});
    }
}

void breaker(int f, Canvas& c) {
    float ph = f * 2 * PI / 6;
    // Six legs stepping in turn.
    for (int k = 0; k < 3; k++) {
        float lift = std::sin(ph + k * 2.1f) * 2;
        for (int s = -1; s <= 1; s += 2) {
            float bx = 20 + s * 8, by = 26 + k * 3 - 2;
            c.fill(
                strokePath({{bx, by}, {20 + s * 15.f, by + 2 + lift}, {20 + s * 16.5f, by + 7 + lift}}, 2.f),
                rgb(60, 30, 14));
        }
    }
    // Shell.
    sphere(c, ellipse(20, 25, 13, 10), 20, 22, 14, rgb(220, 110, 30), 0.7f);
    c.fill(segment(20, 16, 20, 34.5f, 1.1f), rgb(90, 36, 10));
    for (Pt p : std::vector<Pt>{{14, 22}, {26, 22}, {15, 29}, {25, 29}})
        c.fill(circle(p.x, p.y, 1.6f), rgb(120, 50, 14));
    // Head with mandibles that open and close.
    sphere(c, ellipse(20, 13, 7, 5), 20, 12, 7, rgb(90, 50, 30), 0.5f);
    float open = 1.5f + 1.5f * std::sin(ph * 2);
    for (int s = -1; s <= 1; s += 2)
        c.fill(poly({{20 + s * 3.f, 10},
                     {20 + s * (8.f + open), 5},
                     {20 + s * (4.5f + open * 0.5f), 2.5f},
                     {20 + s * 6.f, 7}}),
               rgb(230, 220, 200));
    eyes(c, 17, 23, 12.5f, 1.9f, rgb(200, 20, 10), 0);
    c.outline(1.f, pal::ink);
    c.shadow(1, 1.5f, 1.5f, 0.5f);
}

void dropper(int f, Canvas& c) {
    float ph = f * 2 * PI / 6;
    float sq = std::sin(ph);
    float rx = 14 + 2 * sq, ry = 12.5f - 2 * sq;
    // Puts the underside at 38 whatever the squash: at frame 1 the body is about 15.7 by 10.8 and
    // cy drops to about 27.2. Highlight, eyes and ruby are placed from cy and move along.
    float cy = 38 - ry;
    Shape body{{20 - rx, cy - ry - 3, 20 + rx, 38}, [=](float x, float y) {
                   float u = (x - 20) / rx, v = (y - cy) / ry;
                   if (v < 0) return u * u + v * v <= 1;  // dome
                   // Below cy the sides draw in by up to 15 percent at the bottom. At cy both
                   // formulas allow the full width, so dome and skirt join without a step.
                   return std::fabs(u) <= 1 - 0.15f * v * v && y <= 38;
               }};
    c.fill(body, [=](float x, float y) {
        float u = (x - 20) / rx, v = (y - cy) / ry;
        // The floor of 0.1 matters in the lower corners: with u 0.85 and v 1 the expression is
        // negative, and its root would be undefined.
        float l = lambert(u, v, std::sqrt(std::max(0.1f, 1 - u * u - v * v * 0.5f)));
        return mix(rgb(120, 10, 30), rgb(255, 90, 110), l);
    });
    // The ruby it carries, seen through the jelly.
    gem(c, regular(20, cy + 3, 5.5f, 8, PI / 8), {20, cy + 3}, rgb(255, 40, 60), 1.2f);
    c.fill(ellipse(14, cy - ry * 0.5f, 3, 2), Col{1, 1, 1}, 0.6f);
    eyes(c, 15.5f, 24.5f, cy - ry * 0.35f, 2.2f, rgb(40, 0, 10), std::sin(ph) * 0.8f);
    c.outline(1.f, pal::ink);
    c.shadow(1, 1.5f, 1.5f, 0.5f);
}

void burster(int f, Canvas& c) {
    float ph = f * 2 * PI / 6;
    float r = 10.5f + 1.5f * std::sin(ph);
    Col hues[4] = {rgb(70, 180, 255), rgb(60, 220, 110), rgb(255, 200, 50), rgb(190, 90, 255)};
    for (int k = 0; k < 10; k++) {
        float a = k * 2 * PI / 10 + 0.3f;
        float len = r + 6 + 1.5f * std::sin(ph + k);
        Pt tip{20 + len * std::cos(a), 21 + len * std::sin(a)};
        // Each spike's base spans 0.56 radians while the spikes stand about 0.63 apart, so the
        // bases do not overlap.
        Pt l{20 + r * std::cos(a - 0.28f), 21 + r * std::sin(a - 0.28f)};
        Pt rr{20 + r * std::cos(a + 0.28f), 21 + r * std::sin(a + 0.28f)};
        // The facet centre is the average of the tip and the body centre counted twice, a third of
        // the way out. Ten spikes over four hues still give the last and the first different
        // colours. The body sphere painted afterwards hides the inner ends.
        gem(c, {tip, rr, {20, 21}, l}, {(tip.x + 40) / 3, (tip.y + 42) / 3}, hues[k % 4], 1.1f);
    }
    sphere(c, circle(20, 21, r), 20, 21, r, rgb(110, 60, 140), 0.5f);
    c.fill(ring(20, 21, r * 0.55f, r * 0.62f), rgb(230, 180, 255), 0.25f);
    eyes(c, 16.5f, 23.5f, 19.5f, 2.4f, rgb(30, 0, 40), 0);
    c.fill(poly({{16, 25}, {24, 25}, {20, 28}}), rgb(40, 10, 30));
    c.outline(1.f, pal::ink);
    c.shadow(1, 1.5f, 1.5f, 0.5f);
}

void fader(int f, Canvas& c) {
    float ph = f * 2 * PI / 6;
    float bright = 0.8f + 0.2f * std::sin(ph * 2);
    Shape body{{6, 4, 34, 38}, [=](float x, float y) {
                   // The top is a plain half disc of radius 12. Below y 18 the width shrinks by
                   // 0.3 a pixel, the sides sway with the wave, and the hem ripples between 34 and
                   // 38, the bottom of the box.
                   if (y < 18) return (x - 20) * (x - 20) + (y - 18) * (y - 18) <= 12 * 12;
                   float wave = 2.2f * std::sin(y * 0.35f + ph);
                   float half = 12 - (y - 18) * 0.3f;
                   float tail = 36 + 2 * std::sin(x * 0.9f + ph * 2);
                   return std::fabs(x - 20 - wave) <= half && y <= tail;
               }};
    c.fill(body, [=](float x, float y) {
        float t = clamp01((y - 6) / 30);
        float n = fbm(x / 5, y / 5 + f * 0.5f, 3, 168);
        return mul(mix(rgb(235, 220, 255), rgb(120, 90, 200), t * 0.8f + n * 0.3f), bright);
    });
    c.fill(ellipse(16, 16, 2.5f, 3.5f), rgb(40, 10, 70));
    c.fill(ellipse(24, 16, 2.5f, 3.5f), rgb(40, 10, 70));
    c.fill(ellipse(20, 24, 2, 2.6f + std::sin(ph)), rgb(60, 20, 90));
    c.outline(0.9f, rgb(40, 20, 80));
}
}  // namespace

void drawFigure(int cell, Canvas& c) {
    if (cell == 75) return deadPlayer(c);
    const Outfit& o = cell >= 320 ? WOMAN : MAN;
    int k = (cell - (cell >= 320 ? 320 : 300));
    int dir = k / 3, frame = k % 3;
    switch (dir) {
    case 0: return side(c, o, frame, false);       // right
    case 1: return frontBack(c, o, frame, false);  // up: seen from behind
    case 2: return frontBack(c, o, frame, true);   // down: seen from the front
    default: return side(c, o, frame, true);       // left
    }
}

void drawMonster(int cell, Canvas& c) {
    // Six frames per monster from cell 150 on: cell 160 gives 10, the dropper at frame 4. The
    // default branch takes 168 and above.
    int k = cell - 150;
    switch (k / 6) {
    case 0: return breaker(k % 6, c);
    case 1: return dropper(k % 6, c);
    case 2: return burster(k % 6, c);
    default: return fader(k % 6, c);
    }
}
