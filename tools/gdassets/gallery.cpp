// The contact sheet for review: every defined Cell with its number, every
// animation frame by frame, the large pictures, and the three fonts.
#include <algorithm>
#include <cstdio>
#include <map>

#include "tools/gdassets/sheet.h"

namespace {
const int WIDTH = 1680;

// Draws text with the glyph pictures of one font sheet. Each 32×32 box is copied out of the sheet
// and laid over dst, so transparent pixels leave the background alone.
void label(Image& dst, const Image& font, int x, int y, const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        // The cast keeps bytes above 127 from turning negative. The number matches the layout
        // renderFont writes: 'C' is 67, so g is 35, which is column 3, row 2, with its box at (96,
        // 64).
        int g = (static_cast<unsigned char>(text[i]) - 32) & 255;
        Image glyph(32, 32);
        for (int j = 0; j < 32; j++)
            for (int k = 0; k < 32; k++) glyph.at(k, j) = font.at(32 * (g % 16) + k, 32 * (g / 16) + j);
        // The step is 16 while the box is 32 wide, so neighbouring boxes overlap by half; blending
        // with over keeps the overlap from erasing the previous letter.
        dst.over(glyph, x + 16 * int(i), y);
    }
}

// A dark checkerboard shows which pixels are transparent.
void checker(Image& img, int x0, int y0, int w, int h) {
    // The loops are clipped to the picture, so a rectangle that sticks out at any side is simply
    // cut.
    for (int y = std::max(0, y0); y < std::min(img.h, y0 + h); y++)
        for (int x = std::max(0, x0); x < std::min(img.w, x0 + w); x++) {
            // The squares are counted from the rectangle's own corner, so the pattern starts alike
            // under every picture.
            bool odd = (((x - x0) / 8) + ((y - y0) / 8)) % 2;
            float v = odd ? 0.13f : 0.09f;
            img.at(x, y) = RGBA{v, v, v * 1.2f, 1};
        }
}
}  // namespace

// Renders all pictures first, then fills the sheet from top to bottom with y as the running
// position of the next section. Returns 0 when the file was written.
int writeGallery(const std::string& path) {
    std::map<int, Image> cells;
    // The map keeps the Cells sorted by number and lets the animation rows below reuse them
    // without rendering again.
    for (const CellGroup& g : cellGroups())
        for (int i = 0; i < g.count; i++) cells[g.first + i] = renderCell(g.first + i);
    Image font1 = renderFont(1);
    std::vector<Image> fonts = {font1, renderFont(2), renderFont(3)};

    // Small Cells in a grid; large ones (wider than 40) afterwards.
    std::vector<int> small, large;
    for (auto& kv : cells) (kv.second.w <= 40 ? small : large).push_back(kv.first);
    const int slotW = 70, slotH = 122, perRow = WIDTH / slotW;
    // Rounds up: 1680 / 70 gives 24 slots a row, so 25 small Cells need 2 rows.
    int rows = (int(small.size()) + perRow - 1) / perRow;
    int animH = int(animLines().size()) * 90;
    // A fixed allowance for the large pictures, whose real rows are only known while placing them.
    // Surplus height is cut off at the end, but the allowance must grow if more rows of large
    // pictures are added.
    int largeH = 440 + 40 + 600 + 40 + 260 + 40;
    int height = 40 + rows * slotH + 40 + animH + 40 + largeH + 560;
    Image img(WIDTH, height);
    for (RGBA& p : img.px) p = RGBA{0.02f, 0.02f, 0.03f, 1};

    int y = 4;
    label(img, fonts[1], 8, y, "CELLS");
    y += 36;
    for (size_t i = 0; i < small.size(); i++) {
        int x = int(i % perRow) * slotW + 8, yy = y + int(i / perRow) * slotH;
        const Image& c = cells[small[i]];
        checker(img, x, yy, 40, 80);
        // A Cell 40 high stands in the lower half of the 80-high slot, so it shares its bottom
        // edge with the 80-high ones.
        img.over(c, x, yy + (c.h == 40 ? 40 : 0));
        char num[8];
        std::snprintf(num, sizeof num, "%d", small[i]);
        label(img, font1, x - 4, yy + 84, num);
    }
    y += rows * slotH + 20;

    label(img, fonts[1], 8, y, "ANIMATIONS");
    y += 40;
    for (const AnimLine& a : animLines()) {
        char num[32];
        std::snprintf(num, sizeof num, "%d:%dMS", a.cell, a.delay);
        label(img, font1, 8, y + 20, num);
        for (int f = 0; f < a.count; f++) {
            // Without a frame list the frames are consecutive Cells: Cell 150 with count 3 shows
            // 150, 151, 152. A list that is given must hold at least count entries.
            int frame = a.frames.empty() ? a.cell + f : a.frames[size_t(f)];
            // A 0 in the list stands for the line's own Cell.
            if (frame == 0) frame = a.cell;
            int x = 170 + f * 60;
            checker(img, x, y, 40, 80);
            // find, unlike the index operator, adds no empty entry for an undefined Cell; such a
            // frame shows the bare checkerboard.
            auto it = cells.find(frame);
            if (it != cells.end()) img.over(it->second, x, y + (it->second.h == 40 ? 40 : 0));
        }
        y += 90;
    }
    y += 20;

    label(img, fonts[1], 8, y, "PICTURES");
    y += 40;
    int x = 8, rowH = 0;
    for (int n : large) {
        const Image& c = cells[n];
        // A picture that would cross the right edge opens a new row below the tallest picture of
        // the current one; the extra 40 pixels leave room for the number labels.
        if (x + c.w > WIDTH) {
            x = 8;
            y += rowH + 40;
            rowH = 0;
        }
        checker(img, x, y, c.w, c.h);
        img.over(c, x, y);
        char num[8];
        std::snprintf(num, sizeof num, "%d", n);
        label(img, font1, x, y + c.h + 2, num);
        x += c.w + 24;
        rowH = std::max(rowH, c.h);
    }
    y += rowH + 40;

    label(img, fonts[1], 8, y, "FONTS 1 2 3");
    y += 40;
    for (int i = 0; i < 3; i++) {
        checker(img, 8 + i * 540, y, 512, 512);
        img.over(fonts[size_t(i)], 8 + i * 540, y);
    }
    y += 520;
    // Cuts the sheet where the content ended; the min keeps the copy inside img.
    Image out(WIDTH, std::min(height, y));
    for (int j = 0; j < out.h; j++)
        for (int i = 0; i < WIDTH; i++) out.at(i, j) = img.at(i, j);
    for (RGBA& p : out.px) p.a = 1;
    return writeBmp(path, out) ? 0 : 1;
}

// A close-up for the artist: the given Cells enlarged, each also tiled 3×3.
int writePreview(const std::string& path, const std::vector<int>& list, int scale) {
    int slot = 0;
    std::vector<Image> imgs;
    for (int n : list) {
        imgs.push_back(renderCell(n));
        slot = std::max(slot, std::max(imgs.back().w, imgs.back().h));
    }
    // As many columns as fit into 1600 pixels, but no more than there are Cells and at least one.
    // With 40-pixel Cells at scale 4 a column takes 160 + 8 + 120 + 16 = 304, so 5 fit.
    int cols = std::max(1, std::min(int(list.size()), 1600 / (slot * scale + 8 + slot * 3 + 16)));
    int cw = slot * scale + 8 + slot * 3 + 16, ch = std::max(slot * scale, slot * 3) + 12;
    int rows = (int(list.size()) + cols - 1) / cols;
    Image out(cols * cw, rows * ch);
    for (RGBA& p : out.px) p = RGBA{0, 0, 0, 1};
    for (size_t i = 0; i < imgs.size(); i++) {
        const Image& c = imgs[i];
        // A Cell without a picture keeps its place, so the others stay in the order of the list.
        if (c.w == 0) continue;
        int x = int(i % cols) * cw, y = int(i / cols) * ch;
        out.over(c.resized(c.w * scale, c.h * scale), x, y);
        // The tiles step by the Cell's own size, not by slot, so they touch and any seam shows.
        for (int k = 0; k < 9; k++) out.over(c, x + slot * scale + 8 + (k % 3) * c.w, y + (k / 3) * c.h);
    }
    return writePng(path, out) ? 0 : 1;
}
