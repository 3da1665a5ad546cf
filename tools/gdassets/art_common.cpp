#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/gdassets/art.h"

// Blends hashed values from the four surrounding lattice points; the easing flattens the slope
// there so cell borders do not show. period is a divisor and must not be 0.
float pnoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // C++ remainders keep the sign of v, hence the added period: with period 4, v = -1 gives -1,
    // then 3, the same column as v = 3.
    auto w = [&](int v) { return uint32_t(((v % period) + period) % period); };
    auto h = [&](int a, int b) { return hashf(w(a), w(b), seed); };
    float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    float top = a + (b - a) * tx, bot = c + (d - c) * tx;
    return top + (bot - top) * ty;
}

float pfbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; i++) {
        // Coordinates and period double together, so finer octaves still repeat over the same
        // tile; the seed step gives each its own pattern.
        sum += amp * pnoise(x, y, period, seed + uint32_t(i) * 7919u);
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

float lambert(float nx, float ny, float nz) {
    const float lx = -0.55f, ly = -0.65f, lz = 0.52f;
    float l = std::sqrt(lx * lx + ly * ly + lz * lz);
    float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    return std::max(0.f, (nx * lx + ny * ly + nz * lz) / (l * n));
}

void sphere(Canvas& c, const Shape& s, float cx, float cy, float r, Col base, float spec) {
    c.fill(s, [=](float x, float y) {
        float nx = (x - cx) / r, ny = (y - cy) / r;
        float d = nx * nx + ny * ny;
        // Points beyond the radius are held at d = 1, so the root never sees a negative and a
        // Shape wider than the ball still shades.
        float nz = std::sqrt(std::max(0.f, 1 - std::min(1.f, d)));
        float l = lambert(nx, ny, nz);
        Col col = mul(base, 0.25f + 0.95f * l);
        // Warm bounce light from below right, as if from a torch.
        float rim = smooth(0.55f, 1.0f, d) * clamp01(nx * 0.5f + ny * 0.7f);
        col = add(col, mul(Col{0.35f, 0.2f, 0.08f}, rim * 0.5f));
        float hl = std::pow(std::max(0.f, l), 24.f) * spec;
        return add(col, Col{hl, hl, hl * 0.95f});
    });
}

void block(Canvas& c, float x0, float y0, float x1, float y1, const BlockStyle& st) {
    Shape s = st.round > 0 ? roundRect(x0, y0, x1, y1, st.round) : rect(x0, y0, x1, y1);
    c.fill(s, [=](float x, float y) {
        // 40 pixels span 4 * grain noise units, which is also the period, so the texture repeats
        // every 40 pixels. That needs 4 * grain to be whole: grain 1.5 gives 6 and fits, while 0.3
        // gives 1.2, cut to 1, and the edges no longer match.
        float n = pfbm(x / 10.f * st.grain, y / 10.f * st.grain, std::max(1, int(4 * st.grain)), 4, st.seed);
        float n2 = pfbm(x / 4.f, y / 4.f, 10, 2, st.seed + 99);
        float v = 0.5f + (n - 0.5f) * 2.f * st.rough + (n2 - 0.5f) * 0.25f;
        Col col = v < 0.5f ? mix(st.dark, st.mid, v * 2) : mix(st.mid, st.light, (v - 0.5f) * 2);
        // Bevel: light top and left, shade bottom and right.
        float b = st.bevel;
        if (b > 0) {
            float top = 1 - clamp01((y - y0) / b), left = 1 - clamp01((x - x0) / b);
            float bot = 1 - clamp01((y1 - y) / b), right = 1 - clamp01((x1 - x) / b);
            float lift = std::max(top, left * 0.7f) * 0.45f;
            float drop = std::max(bot, right * 0.8f) * 0.55f;
            col = add(mul(col, 1 - drop), mul(st.light, lift));
        }
        return col;
    });
}

void crack(Canvas& c, Pt a, Pt b, float width, Col col, uint32_t seed) {
    std::vector<Pt> pts;
    int n = 6;
    for (int i = 0; i <= n; i++) {
        float t = float(i) / n;
        // The ends stay on a and b; inner points move sideways along the unit normal, and the 1e-6
        // in l avoids dividing by zero when a equals b.
        float j = (i == 0 || i == n) ? 0 : (hashf(seed, uint32_t(i)) - 0.5f) * 5.f;
        float dx = b.x - a.x, dy = b.y - a.y;
        float l = std::sqrt(dx * dx + dy * dy) + 1e-6f;
        pts.push_back({a.x + dx * t - dy / l * j, a.y + dy * t + dx / l * j});
    }
    c.fill(strokePath(pts, width), col);
    // A light lip below the crack makes it read as carved.
    std::vector<Pt> lip = pts;
    for (Pt& p : lip) {
        p.x += 0.6f;
        p.y += 0.8f;
    }
    c.fill(subtract(strokePath(lip, width * 0.6f), strokePath(pts, width)), Col{1, 1, 1}, 0.12f);
}

void gem(Canvas& c, const std::vector<Pt>& o, Pt ctr, Col base, float bright) {
    size_t n = o.size();
    for (size_t i = 0; i < n; i++) {
        const Pt& a = o[i];
        const Pt& b = o[(i + 1) % n];
        // Facet normal points outwards from the centre through the edge middle.
        float mx = (a.x + b.x) / 2 - ctr.x, my = (a.y + b.y) / 2 - ctr.y;
        float l = std::sqrt(mx * mx + my * my) + 1e-6f;
        float lv = lambert(mx / l, my / l, 0.9f);
        Col col = mul(base, (0.35f + 1.1f * lv) * bright);
        c.fill(poly({ctr, a, b}), [=](float x, float y) {
            float d = std::sqrt((x - ctr.x) * (x - ctr.x) + (y - ctr.y) * (y - ctr.y)) / l;
            return mix(col, mul(col, 0.75f), clamp01(d - 0.3f));
        });
    }
    // Table facet: a smaller, lighter copy of the outline in the centre.
    std::vector<Pt> table;
    for (const Pt& p : o)
        table.push_back({ctr.x + (p.x - ctr.x) * 0.42f, ctr.y + (p.y - ctr.y) * 0.42f - 0.5f});
    c.fill(poly(table), [=](float, float y) {
        float t = clamp01((y - ctr.y + 6) / 12.f);
        return mix(mix(base, Col{1, 1, 1}, 0.45f * bright), base, t);
    });
    // Facet edges.
    for (size_t i = 0; i < n; i++)
        c.fill(segment(table[i].x, table[i].y, o[i].x, o[i].y, 0.5f), mix(base, Col{1, 1, 1}, 0.5f), 0.45f);
}

void sparkle(Canvas& c, float cx, float cy, float r, Col col, float strength) {
    c.fill(poly(star(cx, cy, r * 0.16f, r, 4, -1.5708f)), col, strength);
    c.fill(poly(star(cx, cy, r * 0.1f, r * 0.5f, 4, -0.785f)), col, strength * 0.7f);
    c.fill(circle(cx, cy, r * 0.22f), Col{1, 1, 1}, strength);
}

// ---- text masks -------------------------------------------------------------

// The font file of that name wherever fontconfig knows it; the art is drawn
// from these exact fonts, so a look-alike never stands in. Empty when missing.
std::string fontPath(const char* name) {
    static std::mutex lock;
    static std::map<std::string, std::string> found;
    std::lock_guard<std::mutex> g(lock);
    auto it = found.find(name);
    if (it != found.end()) return it->second;
    std::string path;
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        FcPattern* any = FcPatternCreate();
        FcObjectSet* props = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* fonts = FcFontList(config, any, props);
        std::vector<std::string> matches;
        for (int i = 0; fonts && i < fonts->nfont; i++) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            std::string f(reinterpret_cast<const char*>(file));
            size_t slash = f.rfind('/');
            if (f.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0)
                matches.push_back(f);
        }
        // Several copies: the same one on every run.
        if (!matches.empty()) path = *std::min_element(matches.begin(), matches.end());
        if (fonts) FcFontSetDestroy(fonts);
        FcObjectSetDestroy(props);
        FcPatternDestroy(any);
        FcConfigDestroy(config);
    }
    if (path.empty())
        std::printf("gdassets: fontconfig knows no font file %s (install fonts-dejavu-core)\n", name);
    found[name] = path;
    return path;
}

bool TextMask::at(float x, float y) const {
    // floor, not a plain cast, sends -0.3 to -1, so it is rejected instead of landing in column 0.
    int ix = int(std::floor(x * ss)), iy = int(std::floor(y * ss));
    if (ix < 0 || iy < 0 || ix >= w || iy >= h) return false;
    return a[size_t(iy) * w + ix] >= 0.5f;
}

bool renderTextMask(TextMask& m, const std::string& fontFile, const std::string& text, float pixelSize, int w,
                    int h, int ss, float letterSpacing) {
    m.w = w * ss;
    m.h = h * ss;
    m.ss = ss;
    m.a.assign(size_t(m.w) * m.h, 0.f);
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return false;
    FT_Face face;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        std::printf("gdassets: cannot read font %s\n", fontFile.c_str());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize * ss));
    // Measure, then centre in the mask.
    float total = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT)) continue;
        total += face->glyph->advance.x / 64.f + letterSpacing * ss;
    }
    total -= letterSpacing * ss;
    float pen = (m.w - total) / 2;
    float base = m.h / 2 + (face->size->metrics.ascender / 64.f) * 0.36f;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; r++)
            for (unsigned q = 0; q < g->bitmap.width; q++) {
                int x = int(pen) + g->bitmap_left + int(q);
                int y = int(base) - g->bitmap_top + int(r);
                if (x < 0 || y < 0 || x >= m.w || y >= m.h) continue;
                float v = g->bitmap.buffer[r * g->bitmap.pitch + q] / 255.f;
                float& d = m.a[size_t(y) * m.w + x];
                d = std::max(d, v);
            }
        pen += g->advance.x / 64.f + letterSpacing * ss;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
}

Shape textShape(const TextMask& m, float ox, float oy) {
    // The Shape holds a pointer to the mask, not a copy, so m must outlive it.
    const TextMask* mp = &m;
    return {{ox, oy, ox + float(m.w) / m.ss, oy + float(m.h) / m.ss},
            [mp, ox, oy](float x, float y) { return mp->at(x - ox, y - oy); }};
}
