// Our present and our blits give exactly the pixels SDL's own blits give.
#include <cstring>
#include <string>
#include <vector>

#include "gfx/present.h"
#include "tests/gfx/gfxfixture.h"

namespace {

// The channel masks and depth that SDL_CreateRGBSurface takes. A depth of 15 still occupies 2
// bytes per pixel, and a palette surface has no masks.
struct Format {
    const char* name;
    int bpp;
    Uint32 r, g, b;
};

// The two 32-bit entries differ only in having red and blue swapped, so a copier that ignores the
// masks fails on one of them. In the same way 565 and 555 share a pixel size but not their shifts.
const Format windowFormats[] = {
    {"xrgb8888", 32, 0xff0000, 0x00ff00, 0x0000ff}, {"xbgr8888", 32, 0x0000ff, 0x00ff00, 0xff0000},
    {"rgb888", 24, 0xff0000, 0x00ff00, 0x0000ff},   {"rgb565", 16, 0xf800, 0x07e0, 0x001f},
    {"rgb555", 15, 0x7c00, 0x03e0, 0x001f},         {"palette", 8, 0, 0, 0},
};

SDL_Surface* surfaceOf(const Format& f, int w, int h) {
    // The alpha mask of 0 means no alpha channel, so blits copy colours without blending. The
    // caller frees the surface.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.bpp, f.r, f.g, f.b, 0);
}

// Raw pixel values of a rectangle, row by row.
std::vector<uint8_t> bytesOf(SDL_Surface* s, int x, int y, int w, int h) {
    std::vector<uint8_t> out;
    const int bpp = s->format->BytesPerPixel;
    for (int r = 0; r < h; r++) {
        // Rows are found through pitch, which may be larger than w * bpp, and the padding stays
        // out of the result. Nothing is clipped here: the rectangle must lie inside the surface.
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + (y + r) * s->pitch + x * bpp;
        out.insert(out.end(), p, p + w * bpp);
    }
    return out;
}

// A picture with every kind of content: noise of all colours, keyed cells
// (clipped at every edge) and text.
struct PictureTest : ScreenTest {
    // Needs an open screen and a bitmap table emptied since the last depth change. The noise goes
    // down first, so that transparent parts of the cells have something to show.
    void drawScene() {
        SDL_Surface* s = game.screen;
        uint32_t seed = 12345;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                // The fixed seed and the unsigned wrap-around give the same noise on each run.
                seed = seed * 1103515245u + 12345u;
                // SDL_MapRGB takes 8-bit channels, so each shift passes on just its lowest byte:
                // bits 24-31, 16-23 and 8-15.
                Uint32 v = SDL_MapRGB(s->format, seed >> 24, seed >> 16, seed >> 8);
                std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                            &v, s->format->BytesPerPixel);
            }
        writeBmp("tiles.bmp", 80, 40, [](int x, int y) {
            // Measures from the middle of each 40-pixel tile. The corner (0, 0) gives 400 + 400 =
            // 800, above 300, and becomes magenta; the centre gives 0 and stays opaque. Blue is
            // fixed at 77, so no opaque pixel can equal the magenta key.
            int dx = x % 40 - 20, dy = y - 20;
            return dx * dx + dy * dy > 300 ? 0xff00ffu : 0x100000u * (x * 3) + 0x100u * (y * 6) + 77u;
        });
        writeFile("data/cells.txt", "0 dummy.bmp 0 0\n1 tiles.bmp 40 40\nEND\n");
        writeBmp("dummy.bmp", 1, 1, [](int, int) { return 0u; });
        loadCellSheet("data/cells.txt");
        // x runs within -30..829 and y within -30..629, so cells hang over the edges. For i = 6, x
        // is 822 - 30 = 792, which leaves 8 columns on the screen.
        for (int i = 0; i < 60; i++) drawCell(cellTable[1 + i % 2], (i * 137) % 860 - 30, (i * 71) % 660 - 30, -1);
    }
};

}  // namespace

// Our keyed and plain blits against SDL's, on a copy of the same target,
// including every clipping case.
TEST_F(PictureTest, OwnBlitsMatchTheLibrarysAtBothDepths) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        options.colorDepth = depth;
        ASSERT_EQ(setVideoMode(), 0);
        // Loaded bitmaps have the screen's depth, so those from the previous depth must not be
        // found again by name.
        resetBitmapTable();
        drawScene();
        SDL_Surface* mine = game.screen;
        // Copied after the scene is drawn and before the first blit, so both targets start out
        // equal.
        SDL_Surface* theirs = SDL_ConvertSurface(mine, mine->format, SDL_SWSURFACE);
        ASSERT_NE(theirs, nullptr);
        SDL_Surface* keyed = bitmapSurface(cellTable[1].bitmap);
        ASSERT_NE(keyed, nullptr);
        ASSERT_TRUE(keyed->flags & SDL_SRCCOLORKEY);
        // The converted copy inherits the colour key. Once it is cleared, magenta pixels are
        // copied like the others.
        SDL_Surface* plain = SDL_ConvertSurface(keyed, keyed->format, SDL_SWSURFACE);
        SDL_SetColorKey(plain, 0, 0);
        struct Case {
            int sx, sy, w, h, dx, dy;
        } cases[] = {{0, 0, 40, 40, 10, 10},   {40, 0, 40, 40, 790, 590}, {0, 0, 80, 40, -30, -20},
                     {-10, -5, 40, 40, 100, 100}, {70, 30, 40, 40, 200, 200}, {0, 0, -1, 40, 300, 300},
                     {0, 0, 40, 40, -50, 700},  {0, 0, 0, 0, 50, 50}};
        for (SDL_Surface* src : {keyed, plain})
            for (const Case& c : cases) {
                // A source corner of (-10, -5) moves the target as well: 30x35 pixels land at
                // (110, 105). From (70, 30) just 10x10 pixels of the 80x40 sheet remain. The width
                // -1 becomes 65535 in SDL's rectangle and is clipped to the sheet's 80 columns, so
                // blitRect has to draw the full width too.
                EXPECT_EQ(blitRect(src, c.sx, c.sy, c.w, c.h, c.dx, c.dy, mine), 0);
                SDL_Rect from = {Sint16(c.sx), Sint16(c.sy), Uint16(c.w), Uint16(c.h)};
                // Built anew for each blit, because SDL_BlitSurface writes the clipped rectangle
                // back into it.
                SDL_Rect to = {Sint16(c.dx), Sint16(c.dy), 0, 0};
                SDL_BlitSurface(src, &from, theirs, &to);
            }
        SDL_SetClipRect(mine, nullptr);
        EXPECT_TRUE(bytesOf(mine, 0, 0, 800, 600) == bytesOf(theirs, 0, 0, 800, 600));
        clearScreen();
        SDL_FillRect(theirs, nullptr, 0);
        EXPECT_TRUE(bytesOf(mine, 0, 0, 800, 600) == bytesOf(theirs, 0, 0, 800, 600));
        SDL_FreeSurface(plain);
        SDL_FreeSurface(theirs);
    }
}

// The drawn frame through our copier against SDL converting it, for both
// picture depths and every kind of window, at scale 1 and 2.
TEST_F(PictureTest, PresentMatchesTheLibrarysConversion) {
    for (int depth : {16, 32}) {
        options.colorDepth = depth;
        ASSERT_EQ(setVideoMode(), 0);
        resetBitmapTable();
        drawScene();
        // The game's own window, end to end.
        presentScreen();
        SDL_Surface* shown = SDL_ConvertSurface(game.screen, windowSurface()->format, SDL_SWSURFACE);
        EXPECT_TRUE(bytesOf(windowSurface(), 0, 0, 800, 600) == bytesOf(shown, 0, 0, 800, 600));
        SDL_FreeSurface(shown);
        for (const Format& f : windowFormats) {
            SCOPED_TRACE(std::to_string(depth) + " to " + f.name);
            SDL_Surface* theirs = surfaceOf(f, 800, 600);
            SDL_BlitSurface(game.screen, nullptr, theirs, nullptr);
            // One copier serves both scales, so the second call also checks a copier that has been
            // used before.
            PictureCopier copier;
            SDL_Surface* mine = surfaceOf(f, 800, 600);
            copier.copyRows(game.screen, mine, 1, 0, 0, 0, 600);
            EXPECT_TRUE(bytesOf(mine, 0, 0, 800, 600) == bytesOf(theirs, 0, 0, 800, 600));
            // Scale 2, off the corner: every pixel a 2x2 block of the same value.
            SDL_Surface* big = surfaceOf(f, 1700, 1300);
            // The doubled picture covers 50..1649 by 50..1249, which leaves a border of 50 pixels.
            // Filling with 0 gives that border a known value.
            SDL_FillRect(big, nullptr, 0);
            copier.copyRows(game.screen, big, 2, 50, 50, 0, 600);
            bool blocks = true;
            for (int y = 0; y < 600 && blocks; y += 7)
                for (int x = 0; x < 800 && blocks; x++) {
                    // want becomes the same pixel four times over, matching the two rows of two
                    // pixels that bytesOf returns. At 16 bits that is 8 bytes.
                    auto one = bytesOf(theirs, x, y, 1, 1), want = one;
                    for (int i = 0; i < 3; i++) want.insert(want.end(), one.begin(), one.end());
                    blocks = bytesOf(big, 50 + 2 * x, 50 + 2 * y, 2, 2) == want;
                }
            EXPECT_TRUE(blocks);
            // The border is left alone.
            const std::vector<uint8_t> untouched(f.bpp == 15 ? 2 : (f.bpp + 7) / 8, 0);
            // These two pixels touch the picture diagonally at its first and last corner, so a
            // copy that is off by one at either end shows up.
            EXPECT_TRUE(bytesOf(big, 49, 49, 1, 1) == untouched);
            EXPECT_TRUE(bytesOf(big, 1650, 1250, 1, 1) == untouched);
            SDL_FreeSurface(big);
            SDL_FreeSurface(mine);
            SDL_FreeSurface(theirs);
        }
    }
}
