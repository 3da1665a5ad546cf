// The three bitmap fonts: 16×16 glyphs of 32×32 on a 512×512 picture, glyph
// number (byte - 32) mod 256. Letters come from DejaVu through FreeType, with
// an outline so text reads over any picture; a few bytes are markers.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/gdassets/sheet.h"

namespace {
const int SS = 3;       // supersampling of a glyph
const float SIZE = 22;  // pixel size: capitals about 16 pixels tall
const int BASE = 22;    // baseline inside the 32-pixel box
const float MAXW = 14;  // widest ink; the advance is 16

struct Style {
    const char* file;
    Col top, bottom, edge;
    float outline;
};

Style styleOf(int font) {
    switch (font) {
    case 2:  // bright highlight: titles, the selected entry
        return {"DejaVuSans-Bold.ttf", Col{1.f, 0.96f, 0.62f}, Col{1.f, 0.58f, 0.12f},
                Col{0.22f, 0.07f, 0.02f}, 1.7f};
    case 3:  // cool crystal style
        return {"DejaVuSerif-Bold.ttf", Col{0.85f, 1.f, 1.f}, Col{0.35f, 0.72f, 1.f},
                Col{0.02f, 0.05f, 0.14f}, 1.6f};
    default:  // body text
        return {"DejaVuSans-Bold.ttf", Col{1.f, 0.97f, 0.9f}, Col{0.86f, 0.78f, 0.64f},
                Col{0.06f, 0.04f, 0.05f}, 1.6f};
    }
}

// Coverage of one glyph at SS× resolution in a 32×32 box.
struct Mask {
    std::vector<float> a = std::vector<float>(size_t(32 * SS) * 32 * SS, 0.f);
    bool at(float x, float y) const {
        int ix = int(std::floor(x * SS)), iy = int(std::floor(y * SS));
        if (ix < 0 || iy < 0 || ix >= 32 * SS || iy >= 32 * SS) return false;
        return a[size_t(iy) * 32 * SS + ix] >= 0.5f;
    }
};

bool glyphMask(FT_Face face, unsigned code, Mask& m) {
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT)) return false;
    float inkW = face->glyph->metrics.width / 64.f / SS;
    float squeeze = inkW > MAXW ? MAXW / inkW : 1.f;
    FT_Matrix mat{FT_Fixed(squeeze * 65536), 0, 0, 0x10000};
    FT_Set_Transform(face, &mat, nullptr);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER)) return false;
    FT_GlyphSlot g = face->glyph;
    // Centre the ink on the middle of the 16-pixel advance, one pixel right
    // so the outline stays inside the box.
    float centre = 9.f * SS;
    int left = int(std::lround(centre - g->bitmap.width / 2.f));
    int top = BASE * SS - g->bitmap_top;
    for (unsigned r = 0; r < g->bitmap.rows; r++)
        for (unsigned q = 0; q < g->bitmap.width; q++) {
            int x = left + int(q), y = top + int(r);
            if (x < 0 || y < 0 || x >= 32 * SS || y >= 32 * SS) continue;
            m.a[size_t(y) * 32 * SS + x] = g->bitmap.buffer[r * g->bitmap.pitch + q] / 255.f;
        }
    return true;
}

// Markers: "&" selection, "<" completed, ">" next, "=" other levels.
void marker(int byte, Canvas& c, const Style& st) {
    switch (byte) {
    case '&': {  // a faceted arrowhead pointing at the entry
        std::vector<Pt> p = {{2, 8}, {16, 15}, {2, 22}, {5, 15}};
        gem(c, p, Pt{8, 15}, mix(st.top, st.bottom, 0.5f), 1.1f);
        break;
    }
    case '<': {  // completed: a green tick
        c.fill(strokePath({{3, 14}, {7.5f, 19.5f}, {15, 7}}, 3.6f), [](float, float y) {
            return mix(Col{0.6f, 1.f, 0.5f}, Col{0.15f, 0.7f, 0.2f}, clamp01((y - 7) / 13));
        });
        break;
    }
    case '>': {  // next: a gold star
        c.fill(poly(star(9, 14.5f, 3.2f, 7.8f, 5, -1.5708f)), [](float, float y) {
            return mix(Col{1.f, 0.97f, 0.6f}, Col{1.f, 0.6f, 0.1f}, clamp01((y - 7) / 15));
        });
        break;
    }
    default:  // other: a small dim stone
        c.fill(poly(regular(9, 15, 4.2f, 6, 0.f)), [](float, float y) {
            return mix(Col{0.62f, 0.62f, 0.7f}, Col{0.3f, 0.3f, 0.38f}, clamp01((y - 11) / 8));
        });
        break;
    }
}
}  // namespace

Image renderFont(int font) {
    Style st = styleOf(font);
    Image out(512, 512);
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return Image();
    FT_Face face;
    if (FT_New_Face(lib, fontPath(st.file).c_str(), 0, &face)) {
        std::printf("gdassets: cannot read font %s\n", st.file);
        FT_Done_FreeType(lib);
        return Image();
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(SIZE * SS));
    for (int b = 33; b < 256; b++) {
        if (b >= 127 && b < 161) continue;  // no glyph for control codes
        Canvas c(32, 32, SS);
        if (b == '&' || b == '<' || b == '>' || b == '=') {
            marker(b, c, st);
        } else {
            Mask m;
            if (!glyphMask(face, unsigned(b), m)) continue;
            Shape s{{0, 0, 32, 32}, [&m](float x, float y) { return m.at(x, y); }};
            c.fill(s, [&](float, float y) {
                float t = clamp01((y - (BASE - 16)) / 18.f);
                Col col = mix(st.top, st.bottom, t);
                // A thin bright band just under the cap line: carved metal.
                float band = std::exp(-std::pow((y - (BASE - 12.5f)) / 1.2f, 2.f));
                return add(col, mul(Col{1, 1, 1}, band * 0.15f));
            });
        }
        c.outline(st.outline, st.edge);
        c.shadow(1.2f, 1.4f, 1.f, 0.8f);
        int g = (b - 32) & 255;
        out.over(c.resolve(), 32 * (g % 16), 32 * (g / 16));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
}
