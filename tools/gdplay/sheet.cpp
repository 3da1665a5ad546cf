// gdplay sheet LIST OUT.bmp: one picture with every level of a list, each a
// quarter-size rendering of its opening screen with its number and title.
// Uses the real cell pictures of a staged tree when given (--tree), else one
// colour per kind of object.
#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/gamestate.h"
#include "tools/gdplay/levels.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"
#include "tools/gdplay/playsetup.h"

namespace {

// Draws the levels of a list as thumbnails on one bitmap. cmdSheet reads the list, loads cell
// pictures and font when a tree is given, then loads each level in turn, renders it at 800x600 on
// one reused surface, shrinks that by 4 into its place on the sheet and adds the caption. Pictures
// owns the cell bitmaps. When it cannot draw an object, a monster or the player, renderLevel fills
// a coloured rectangle instead.
constexpr int THUMB_H = 150, CAPTION = 12, GAP = 8, COLUMNS = 4;
// Captions are up to 29 characters of 8 pixels: columns are wider than the pictures.
constexpr int COLUMN_W = 240;

// A null bmp means the Cell has no picture. The surface is borrowed from Pictures::bitmaps and can
// be shared by many Cells, so it must not be freed through this struct.
struct CellPic {
    SDL_Surface* bmp = nullptr;
    SDL_Rect rect{0, 0, 0, 0};
};

// Only the sheet lines matter here: which bitmap and rectangle a Cell is.
struct Pictures {
    // Keyed by path, so a bitmap named on several lines is loaded and freed once. A failed load
    // leaves a null entry, which the next line with that path tries again.
    std::map<std::string, SDL_Surface*> bitmaps;
    CellPic cells[350];
    bool any = false;

    void load(const std::string& tree) {
        std::ifstream in(tree + "/data/cells.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string first;
            if (!(ls >> first)) continue;
            if (first == "END") break;
            char* end = nullptr;
            long n = std::strtol(first.c_str(), &end, 10);
            // Lines whose first word is not a plain number are skipped.
            if (*end) continue;
            std::string path;
            int w = 0, h = 0, limit = 0;
            // Path, width and height are required. The limit read next may be missing; it then
            // stays 0, which means no limit.
            if (!(ls >> path >> w >> h)) continue;
            ls >> limit;
            if (n < 0 || n >= 350) continue;
            SDL_Surface*& s = bitmaps[path];
            if (!s) {
                s = SDL_LoadBMP((tree + "/" + path).c_str());
                // The colour key makes magenta transparent in blits and is also what hasPixels
                // compares against.
                if (s) SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 255, 0, 255));
            }
            if (!s) continue;
            any = true;
            // Without a usable size the whole bitmap becomes the picture of Cell n. This test also
            // keeps the divisions below from dividing by zero.
            if (w <= 0 || h <= 0) {
                cells[n].bmp = s;
                cells[n].rect = {0, 0, Uint16(s->w), Uint16(s->h)};
                continue;
            }
            // Tiles are numbered row by row, and partial tiles at the right and bottom edges are
            // dropped. With n = 10 and 40x40 tiles, a 120x80 bitmap fills Cells 10 to 12 from its
            // top row and 13 to 15 from the second; a limit of 4 would stop after Cell 13.
            int cols = s->w / w, rows = s->h / h, made = 0;
            for (int r = 0; r < rows; r++)
                for (int c = 0; c < cols; c++) {
                    int k = int(n) + made;
                    if (k >= 350 || (limit > 0 && made >= limit)) continue;
                    cells[k].bmp = s;
                    cells[k].rect = {Sint16(c * w), Sint16(r * h), Uint16(w), Uint16(h)};
                    made++;
                }
        }
    }
    ~Pictures() {
        for (auto& b : bitmaps)
            if (b.second) SDL_FreeSurface(b.second);
    }
    // Remembers the answers of hasPixels so that a Cell is scanned once. Loading must be finished
    // before the first draw, because an answer is not worked out again when the Cell's picture
    // changes.
    int drawable[350] = {0};  // 0 unknown, 1 has pixels, -1 all transparent

    // A Cell whose rectangle is all colour key has no picture yet.
    bool hasPixels(int cell) {
        // The Cell must be in range and have a bitmap; draw checks both before it calls.
        if (drawable[cell]) return drawable[cell] > 0;
        SDL_Surface* b = cells[cell].bmp;
        const SDL_Rect& r = cells[cell].rect;
        bool any = false;
        SDL_LockSurface(b);
        int bpp = b->format->BytesPerPixel;
        // Stays inside both the rectangle and the bitmap, and stops at the first pixel that
        // differs from the colour key.
        for (int y = r.y; y < r.y + r.h && y < b->h && !any; y++)
            for (int x = r.x; x < r.x + r.w && x < b->w && !any; x++) {
                Uint32 v = 0;
                // Copies only as many bytes as a pixel has, so a 3-byte format does not pick up
                // part of the next pixel or read beyond the last one.
                std::memcpy(&v, static_cast<Uint8*>(b->pixels) + y * b->pitch + x * bpp,
                            size_t(bpp > 4 ? 4 : bpp));
                if (bpp < 4) v &= (1u << (8 * bpp)) - 1;
                if (v != b->format->colorkey) any = true;
            }
        SDL_UnlockSurface(b);
        drawable[cell] = any ? 1 : -1;
        return any;
    }
    bool draw(int cell, SDL_Surface* dst, int x, int y) {
        // The order matters: the range test protects the array access, and the bmp test protects
        // hasPixels, which locks the surface unchecked. False tells the caller that nothing was
        // drawn.
        if (cell < 0 || cell >= 350 || !cells[cell].bmp || !hasPixels(cell)) return false;
        SDL_Rect src = cells[cell].rect;
        // SDL_BlitSurface takes only the position from the target rectangle; the size comes from
        // src.
        SDL_Rect to{Sint16(x), Sint16(y), 0, 0};
        SDL_BlitSurface(cells[cell].bmp, &src, dst, &to);
        return true;
    }
};

Uint32 kindColour(SDL_Surface* s, int kind, int cls) {
    // The class decides first. The kind matters only to tell a Bomb from other FlatHeavy objects,
    // and for classes without a colour of their own.
    switch (cls) {
    case ObjectClass::Soil: return SDL_MapRGB(s->format, 120, 80, 40);
    case ObjectClass::Gem: return SDL_MapRGB(s->format, 60, 160, 255);
    case ObjectClass::RoundHeavy: return SDL_MapRGB(s->format, 150, 150, 150);
    case ObjectClass::FlatHeavy:
        return kind == ObjectKind::Bomb ? SDL_MapRGB(s->format, 220, 40, 30)
                                        : SDL_MapRGB(s->format, 80, 200, 120);
    default: break;
    }
    switch (kind) {
    case ObjectKind::Brittle: return SDL_MapRGB(s->format, 210, 190, 140);
    case ObjectKind::CrystalSeed: return SDL_MapRGB(s->format, 0, 230, 230);
    case ObjectKind::PushBlock: return SDL_MapRGB(s->format, 170, 110, 50);
    case ObjectKind::Teleporter: return SDL_MapRGB(s->format, 170, 60, 220);
    case ObjectKind::Slider: return SDL_MapRGB(s->format, 170, 220, 255);
    case ObjectKind::Piston: return SDL_MapRGB(s->format, 200, 200, 60);
    case ObjectKind::GravitySwitch: return SDL_MapRGB(s->format, 255, 120, 200);
    default: return SDL_MapRGB(s->format, 70, 80, 100);
    }
}

// The level's opening screen at full size.
void renderLevel(const Level& lv, const Player& pl, Pictures& pics, SDL_Surface* full) {
    // Wipes the previous level, since the surface is reused. After that objects, decorations,
    // monsters and the player are drawn in this order, and later ones cover earlier ones.
    SDL_FillRect(full, nullptr, SDL_MapRGB(full->format, 12, 12, 20));
    for (int i = 0; i < GRID_SLOTS; i++) {
        const LevelObject* o = lv.grid[i].object;
        if (!o) continue;
        int y = o->y;
        // Pistons are drawn a cell higher so their picture covers the rod cell.
        if (o->kind >= 214 && o->kind <= 220) y -= CELL_SIZE;
        // The raised y applies to the picture only. The coloured block below uses o->y and so
        // stays in the object's own cell, one pixel in from its edges.
        if (!pics.draw(o->kind, full, o->x, y)) {
            SDL_Rect r{Sint16(o->x + 1), Sint16(o->y + 1), CELL_SIZE - 2, CELL_SIZE - 2};
            SDL_FillRect(full, &r, kindColour(full, o->kind, o->objectClass));
        }
    }
    for (int i = 0; i < lv.decorationCount; i++) {
        const Decoration& d = lv.decorations[i];
        // A decoration without a picture is left out; there is no coloured block for it. Layers
        // other than 0 and 1 are not drawn.
        if (d.layer == 0 || d.layer == 1) pics.draw(d.cell, full, d.x, d.y);
    }
    if (lv.monsters) {
        static const int monsterCell[4] = {168, 150, 156, 162};
        for (int i = 0; i < lv.monsters->monsterCount; i++) {
            const Monster& m = lv.monsters->slots[i];
            // Kinds outside 0 to 3 index nothing in the table and share Cell 150 with kind 1.
            int k = m.kind >= 0 && m.kind < 4 ? monsterCell[m.kind] : 150;
            if (!pics.draw(k, full, m.x, m.y)) {
                SDL_Rect r{Sint16(m.x + 8), Sint16(m.y + 8), 24, 24};
                SDL_FillRect(full, &r, SDL_MapRGB(full->format, 255, 60, 160));
            }
        }
    }
    if (!pics.draw(301, full, pl.x, pl.y)) {
        SDL_Rect r{Sint16(pl.x + 10), Sint16(pl.y + 4), 20, 32};
        SDL_FillRect(full, &r, SDL_MapRGB(full->format, 255, 230, 0));
    }
}

Uint32 getPixel(SDL_Surface* s, int x, int y) {
    // Works only for surfaces of 4 bytes per pixel, and the caller must hold the lock.
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Uint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// Box-filtered reduction of a 32-bit surface by an integer factor.
void shrinkInto(SDL_Surface* src, int factor, SDL_Surface* dst, int dx, int dy) {
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < src->h / factor; y++)
        for (int x = 0; x < src->w / factor; x++) {
            unsigned r = 0, g = 0, b = 0;
            for (int j = 0; j < factor; j++)
                for (int i = 0; i < factor; i++) {
                    Uint8 cr, cg, cb;
                    SDL_GetRGB(getPixel(src, x * factor + i, y * factor + j), src->format, &cr, &cg, &cb);
                    r += cr;
                    g += cg;
                    b += cb;
                }
            unsigned n = unsigned(factor * factor);
            Uint32 v = SDL_MapRGB(dst->format, Uint8(r / n), Uint8(g / n), Uint8(b / n));
            int tx = dx + x, ty = dy + y;
            if (tx < 0 || ty < 0 || tx >= dst->w || ty >= dst->h) continue;
            std::memcpy(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch + tx * 4, &v, 4);
        }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

// Captions with the game's own font (32×32 glyphs, 16 per row) at quarter size.
void drawText(SDL_Surface* font, SDL_Surface* dst, int x, int y, const std::string& text) {
    if (!font) return;
    SDL_Surface* tmp =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 32 * int(text.size()) + 2, 32, 32, 0xff0000, 0xff00, 0xff, 0);
    if (!tmp) return;
    SDL_FillRect(tmp, nullptr, SDL_MapRGB(tmp->format, 0, 0, 0));
    for (size_t i = 0; i < text.size(); i++) {
        int g = (static_cast<unsigned char>(text[i]) - 32) & 255;
        SDL_Rect src{Sint16((g % 16) * 32), Sint16((g / 16) * 32), 32, 32};
        SDL_Rect to{Sint16(i * 32), 0, 0, 0};
        SDL_BlitSurface(font, &src, tmp, &to);
    }
    shrinkInto(tmp, 4, dst, x, y);
    SDL_FreeSurface(tmp);
}

}  // namespace

int cmdSheet(int argc, char** argv) {
    std::string list, out, tree;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--tree" && i + 1 < argc) tree = argv[++i];
        else if (list.empty()) list = a;
        else out = a;
    }
    if (list.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s sheet LIST OUT.bmp [--tree STAGE_TREE]\n", programName);
        return 2;
    }
    std::vector<ListEntry> entries;
    std::vector<std::string> errors;
    if (readListFile(list, entries, errors) != 0 || entries.empty()) {
        std::fprintf(stderr, "sheet: cannot read levels from %s\n", list.c_str());
        return 1;
    }
    Pictures pics;
    SDL_Surface* font = nullptr;
    if (!tree.empty()) {
        pics.load(tree);
        font = SDL_LoadBMP((tree + "/data/font/font.bmp").c_str());
        if (font) SDL_SetColorKey(font, SDL_SRCCOLORKEY, SDL_MapRGB(font->format, 255, 0, 255));
    }
    int n = int(entries.size());
    int rows = (n + COLUMNS - 1) / COLUMNS;
    SDL_Surface* sheet =
        SDL_CreateRGBSurface(SDL_SWSURFACE, COLUMNS * COLUMN_W + GAP, rows * (THUMB_H + CAPTION + GAP) + GAP,
                             32, 0xff0000, 0xff00, 0xff, 0);
    SDL_Surface* full = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, 0xff0000, 0xff00, 0xff, 0);
    if (!sheet || !full) {
        std::fprintf(stderr, "sheet: out of memory\n");
        return 1;
    }
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 30, 30, 36));
    std::string root = listRoot(list);
    Level* lv = new Level();
    Player* pl = new Player();
    game.player = pl;
    for (int i = 0; i < n; i++) {
        int x = GAP + (i % COLUMNS) * COLUMN_W;
        int y = GAP + (i / COLUMNS) * (THUMB_H + CAPTION + GAP);
        *pl = Player();
        if (loadLevel(lv, (root + "/" + entries[i].path).c_str()) != 0)
            std::fprintf(stderr, "sheet: %s does not load\n", entries[i].path.c_str());
        renderLevel(*lv, *pl, pics, full);
        shrinkInto(full, 4, sheet, x, y + CAPTION);
        std::string title = lv->title;
        while (!title.empty() && (title.back() == '\n' || title.back() == '\r')) title.pop_back();
        std::string caption = std::to_string(i + 1) + ". " + title;
        if (font) {
            drawText(font, sheet, x, y + 2, caption);
        } else {
            std::printf("%s\n", caption.c_str());
        }
        freeLevel(lv);
    }
    game.player = nullptr;
    delete lv;
    delete pl;
    int rc = SDL_SaveBMP(sheet, out.c_str());
    SDL_FreeSurface(full);
    SDL_FreeSurface(sheet);
    if (font) SDL_FreeSurface(font);
    if (rc != 0) {
        std::fprintf(stderr, "sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%d %s drawn into %s\n", n, n == 1 ? "level" : "levels", out.c_str());
    return 0;
}
