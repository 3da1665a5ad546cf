// A small software rasteriser for the generated art: supersampled shapes on
// a premultiplied RGBA float canvas, gradients, value noise, outlines,
// shadows and glows, and BMP / PNG writers. Everything is deterministic.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Col {
    float r = 0, g = 0, b = 0;
};
Col rgb(int r, int g, int b);
Col mix(Col a, Col b, float t);
Col mul(Col a, float k);
Col add(Col a, Col b);
float clamp01(float v);
float smooth(float e0, float e1, float x);

struct Pt {
    float x, y;
};

struct Box {
    float x0, y0, x1, y1;
};

// A region of the plane in logical pixel coordinates.
struct Shape {
    Box box;
    std::function<bool(float, float)> in;
};
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape rect(float x0, float y0, float x1, float y1);
Shape roundRect(float x0, float y0, float x1, float y1, float r);
Shape poly(const std::vector<Pt>& pts);
Shape segment(float x0, float y0, float x1, float y1, float width);
Shape ring(float cx, float cy, float r0, float r1);
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape everywhere();
// A polyline of segments through the points.
Shape strokePath(const std::vector<Pt>& pts, float width);
// Regular star / polygon helpers.
std::vector<Pt> regular(float cx, float cy, float r, int n, float rot);
std::vector<Pt> star(float cx, float cy, float r0, float r1, int n, float rot);

// Value noise in [0, 1] and fractal sums of it.
float vnoise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed);
uint32_t hash32(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float hashf(uint32_t a, uint32_t b = 0, uint32_t c = 0);  // [0, 1)

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

struct Image {
    int w = 0, h = 0;
    std::vector<RGBA> px;
    Image() = default;
    Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
    RGBA& at(int x, int y) { return px[size_t(y) * w + x]; }
    const RGBA& at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Composites src over this image at (x, y).
    void over(const Image& src, int x, int y);
    // Scales down or up by nearest sample (for thumbnails and icons).
    Image resized(int nw, int nh) const;
};

using Shader = std::function<Col(float, float)>;

struct Canvas {
    int w, h, ss;
    std::vector<RGBA> px;
    Canvas(int w_, int h_, int ss_ = 4);

    void fill(const Shape& s, const Shader& sh, float opacity = 1.f);
    void fill(const Shape& s, Col c, float opacity = 1.f);
    // Adds light inside the shape: rgb += c * strength * coverage, where opaque.
    void light(const Shape& s, const Shader& amount, Col c);
    // Multiplies the colour inside the shape (a shade or a tint).
    void tint(const Shape& s, const Shader& factor);
    // Draws colour c beneath everything drawn so far, wherever the current
    // alpha dilated by r (logical pixels) reaches.
    void outline(float r, Col c);
    // A blurred, offset copy of the silhouette beneath.
    void shadow(float dx, float dy, float blur, float strength);
    // A blurred halo of colour c beneath the silhouette.
    void glow(float r, Col c, float strength);
    // Wipes the alpha outside the shape (clips the drawing to it).
    void clip(const Shape& s);
    Image resolve() const;
    void drawImage(const Image& img, float x, float y);
};

// 24-bit BMP; pixels under half alpha become magenta 255,0,255, which the
// game treats as transparent. Partly covered edges are darkened instead.
bool writeBmp(const std::string& path, const Image& img);
bool writePng(const std::string& path, const Image& img);
bool readBmp(const std::string& path, Image& img);
bool makeDirs(const std::string& path);  // creates every missing parent folder
