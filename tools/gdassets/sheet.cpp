// Which Cell is drawn by which painter, how the Cells are grouped into
// bitmaps, and their animations: the source of data/cells.txt.
#include <cstdio>

#include "tools/gdassets/art.h"
#include "tools/gdassets/sheet.h"

namespace {
// Both bounds are inclusive: in(cell, 28, 35) accepts eight Cells.
bool in(int c, int a, int b) { return c >= a && c <= b; }

void paintCell(int cell, Canvas& c) {
    if (cell == 0 || in(cell, 28, 35) || in(cell, 46, 48) || in(cell, 50, 64) || in(cell, 68, 72) ||
        cell == 74 || cell == 79 || cell == 80 || cell == 82 || cell == 84 || cell == 88 || cell == 89 ||
        in(cell, 206, 211))
        drawObject(cell, c);
    else if (in(cell, 7, 27) || in(cell, 36, 45)) drawEffect(cell, c);
    else if (in(cell, 214, 220)) drawPiston(cell, c);
    else if (cell == 75 || in(cell, 300, 331)) drawFigure(cell, c);
    else if (in(cell, 150, 173)) drawMonster(cell, c);
    else if (in(cell, 221, 249)) drawDeco(cell, c);
    else if (cell == 2 || cell == 77 || cell == 185 || cell == 186 || cell == 200) drawUi(cell, c);
    else if (in(cell, 180, 184) || cell == 187) drawPanel(cell, c);
    else if (cell == 202 || cell == 205) drawTitle(cell, c);
    else if (cell == 340) drawIntro(cell, c);
    else drawTile(cell, c);
}

std::vector<CellGroup> makeGroups() {
    std::vector<CellGroup> g = {
        {0, 4, 40, 40, 4, "basic.bmp"},       {7, 42, 40, 40, 4, "effects.bmp"},
        {50, 15, 40, 40, 4, "sparkle.bmp"},   {65, 11, 40, 40, 4, "objects.bmp"},
        {77, 1, 40, 40, 4, "collected.bmp"},  {79, 2, 40, 40, 4, "fragile.bmp"},
        {82, 3, 40, 40, 4, "acid.bmp"},       {86, 4, 40, 40, 4, "soilgems.bmp"},
        {97, 3, 40, 40, 4, "soil.bmp"},       {101, 8, 40, 40, 3, "walls0.bmp"},
        {113, 1, 40, 40, 3, "pillar0.bmp"},   {118, 8, 40, 40, 3, "walls0b.bmp"},
        {150, 24, 40, 40, 4, "monsters.bmp"}, {180, 1, 400, 400, 2, "panel.bmp"},
        {181, 1, 400, 240, 2, "dialog.bmp"},  {182, 1, 560, 400, 2, "widepanel.bmp"},
        {183, 1, 400, 60, 2, "banner.bmp"},   {184, 1, 640, 216, 2, "longdialog.bmp"},
        {185, 2, 40, 40, 4, "arrows.bmp"},    {187, 1, 400, 320, 2, "mainpanel.bmp"},
        {200, 1, 40, 40, 1, "blank.bmp"},     {202, 1, 480, 100, 3, "title.bmp"},
        {205, 1, 290, 110, 3, "studio.bmp"},  {206, 2, 40, 40, 4, "switchglow.bmp"},
        {210, 4, 40, 40, 4, "switch.bmp"},    {214, 7, 40, 80, 4, "piston.bmp"},
        {221, 29, 40, 40, 4, "deco.bmp"},     {251, 8, 40, 40, 3, "walls1.bmp"},
        {263, 1, 40, 40, 3, "pillar1.bmp"},   {268, 11, 40, 40, 3, "walls12.bmp"},
        {283, 1, 40, 40, 3, "pillar2.bmp"},   {290, 4, 40, 40, 3, "walls2b.bmp"},
        {300, 12, 40, 40, 4, "man.bmp"},      {320, 12, 40, 40, 4, "woman.bmp"},
        {340, 1, 800, 600, 1, "intro.bmp"},
    };
    return g;
}

std::vector<AnimLine> makeAnims() {
    std::vector<AnimLine> a = {
        {7, 7, 60, {}},
        {14, 7, 70, {}},
        {21, 7, 60, {}},
        {28, 8, 40, {}},
        {36, 4, 100, {}},
        {40, 6, 80, {}},
        {150, 6, 100, {}},
        {156, 6, 110, {}},
        {162, 6, 100, {}},
        {168, 6, 120, {}},
        {221, 4, 90, {}},
        {225, 2, 180, {}},
        {233, 2, 400, {}},
        {242, 3, 150, {}},
        {245, 3, 100, {}},
        {80, 4, 120, {80, 46, 47, 48}},
        {210, 2, 300, {210, 206}},
        {211, 2, 300, {211, 207}},
        {215, 5, 100, {215, 217, 218, 219, 220}},
        {216, 5, 100, {216, 218, 217, 215, 214}},
    };
    // Crystals glint now and then; different lengths keep the colours apart.
    const int gems[5] = {70, 71, 72, 88, 89};
    for (int i = 0; i < 5; i++) {
        AnimLine l{gems[i], 7 + i, 110, {}};
        for (int k = 0; k < 4 + i; k++) l.frames.push_back(gems[i]);
        for (int k = 0; k < 3; k++) l.frames.push_back(50 + 3 * i + k);
        a.push_back(l);
    }
    // Figures: step, stand, step, stand; frame index 1 is the standing pose.
    for (int base : {300, 303, 306, 309, 320, 323, 326, 329})
        a.push_back({base, 4, 110, {base, base + 1, base + 2, base + 1}});
    return a;
}
}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into the
// table stay valid.
const std::vector<CellGroup>& cellGroups() {
    static const std::vector<CellGroup> g = makeGroups();
    return g;
}

const std::vector<AnimLine>& animLines() {
    static const std::vector<AnimLine> a = makeAnims();
    return a;
}

// Returns a pointer into the shared table, which the caller must not free, or nullptr for a Cell
// in no group.
const CellGroup* groupOf(int cell) {
    for (const CellGroup& g : cellGroups())
        if (cell >= g.first && cell < g.first + g.count) return &g;
    return nullptr;
}

// Canvas size and supersampling come from the Cell's group; without a group the result is a 0×0
// image.
Image renderCell(int cell) {
    const CellGroup* g = groupOf(cell);
    if (!g) return Image();
    Canvas c(g->w, g->h, g->ss);
    paintCell(cell, c);
    return c.resolve();
}

// Cells run left to right on a strip that starts transparent. For piston.bmp it is 280×80, with
// Cell 216 at x = 80.
Image renderGroup(const CellGroup& g) {
    Image strip(g.w * g.count, g.h);
    for (int i = 0; i < g.count; i++) strip.over(renderCell(g.first + i), i * g.w, 0);
    return strip;
}

std::string cellSheetText() {
    std::string s;
    char line[128];
    s += "0 data/gfx/none.bmp 0 0\n";
    for (const CellGroup& g : cellGroups()) {
        std::snprintf(line, sizeof line, "%d data/gfx/%s %d %d %d\n", g.first, g.file.c_str(), g.w, g.h,
                      g.count);
        s += line;
    }
    for (const AnimLine& a : animLines()) {
        if (a.frames.empty()) {
            std::snprintf(line, sizeof line, "ANIMATION %d %d %d\n", a.cell, a.count, a.delay);
            s += line;
        } else {
            std::snprintf(line, sizeof line, "ANIM %d %d %d\n", a.cell, a.count, a.delay);
            s += line;
            for (int f : a.frames) {
                std::snprintf(line, sizeof line, "%d\n", f);
                s += line;
            }
        }
    }
    s += "END\n";
    return s;
}
