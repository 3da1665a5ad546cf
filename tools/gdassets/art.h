// Shared look of the generated pictures: palette, light direction and the
// building blocks (stone, soil, spheres, gems) the sprite painters use.
#pragma once
#include <string>
#include <vector>

#include "tools/gdassets/raster.h"

namespace pal {
const Col ink{0.035f, 0.03f, 0.04f};  // outlines
const Col torch{1.0f, 0.72f, 0.35f};  // warm light
const Col stoneDark{0.10f, 0.11f, 0.15f};
const Col stone{0.30f, 0.32f, 0.38f};
const Col stoneLight{0.52f, 0.54f, 0.60f};
const Col soil{0.42f, 0.26f, 0.14f};
const Col soilDark{0.22f, 0.12f, 0.06f};
}  // namespace pal

// Periodic value noise: tiles of the given period join without a seam.
float pnoise(float x, float y, int period, uint32_t seed);
float pfbm(float x, float y, int period, int octaves, uint32_t seed);

// Light from the upper left: brightness of a surface normal (nx, ny, nz).
float lambert(float nx, float ny, float nz);

// A ball lit from the upper left, with a warm rim and a specular spot.
void sphere(Canvas& c, const Shape& s, float cx, float cy, float r, Col base, float spec = 0.5f);

// A seamless textured block (walls): base colours, bevel width and seed.
struct BlockStyle {
    Col dark, mid, light;
    float bevel = 3.f;
    float grain = 1.f;    // noise scale
    float rough = 0.35f;  // noise strength
    uint32_t seed = 1;
    float round = 2.f;  // corner radius; 0 for a seamless tile
};
void block(Canvas& c, float x0, float y0, float x1, float y1, const BlockStyle& st);
// A darker crack line wandering from a to b.
void crack(Canvas& c, Pt a, Pt b, float width, Col col, uint32_t seed);

// A faceted gem: polygon outline, facets from the centre, highlight.
void gem(Canvas& c, const std::vector<Pt>& outlinePts, Pt centre, Col base, float bright = 1.f);
// A four-pointed sparkle star.
void sparkle(Canvas& c, float cx, float cy, float r, Col col, float strength = 1.f);

// Text for logos and the gallery: renders a string with a TrueType font
// into a coverage mask (w × h at the canvas scale). Returns false when the
// font cannot be read.
struct TextMask {
    int w = 0, h = 0, ss = 1;
    std::vector<float> a;
    bool at(float x, float y) const;  // logical coordinates
};
bool renderTextMask(TextMask& m, const std::string& fontFile, const std::string& text, float pixelSize, int w,
                    int h, int ss, float letterSpacing = 0.f);
Shape textShape(const TextMask& m, float ox, float oy);
std::string fontPath(const char* name);

// ---- the Cells --------------------------------------------------------------

// A run of consecutive Cells of the same size, stored in one bitmap.
struct CellGroup {
    int first, count, w, h, ss;
    std::string file;  // under data/gfx/
};
struct AnimLine {
    int cell, count, delay;
    std::vector<int> frames;  // empty: consecutive Cells ("ANIMATION")
};
const std::vector<CellGroup>& cellGroups();
const std::vector<AnimLine>& animLines();
const CellGroup* groupOf(int cell);
Image renderCell(int cell);

// Painters, one per family of Cells (art_*.cpp).
void drawTile(int cell, Canvas& c);     // walls, soil, fixed blocks
void drawObject(int cell, Canvas& c);   // rocks, crystals, machines
void drawEffect(int cell, Canvas& c);   // transformations, explosion
void drawPiston(int cell, Canvas& c);   // 40×80 pistons
void drawFigure(int cell, Canvas& c);   // man, woman, dead player
void drawMonster(int cell, Canvas& c);  // the four monsters
void drawDeco(int cell, Canvas& c);     // decoration sprites
void drawUi(int cell, Canvas& c);       // pointer, status icons, blank
void drawPanel(int cell, Canvas& c);    // menu panels and banner
void drawTitle(int cell, Canvas& c);    // 202 title, 205 studio logo
void drawIntro(int cell, Canvas& c);    // 340 intro picture
Image drawIcon();                       // gd_icon.bmp
// PNG icons for the desktop in OUTDIR/hicolor/NxN/apps/ (icons.cpp).
int writeDesktopIcons(const std::string& outDir);
