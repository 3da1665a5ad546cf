// Our present and our blits give exactly the pixels SDL's own blits give.
#include <cstring>
#include <string>
#include <vector>

#include "gfx/present.h"
#include "tests/gfx/sharpref.h"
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
    void drawScene() {
        SDL_Surface* s = game.screen;
        uint32_t seed = 12345;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                seed = seed * 1103515245u + 12345u;
                Uint32 v = SDL_MapRGB(s->format, seed >> 24, seed >> 16, seed >> 8);
                std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                            &v, s->format->BytesPerPixel);
            }
        writeBmp("tiles.bmp", 80, 40, [](int x, int y) {
            int dx = x % 40 - 20, dy = y - 20;
            return dx * dx + dy * dy > 300 ? 0xff00ffu : 0x100000u * (x * 3) + 0x100u * (y * 6) + 77u;
        });
        writeFile("data/cells.txt", "0 dummy.bmp 0 0\n1 tiles.bmp 40 40\nEND\n");
        writeBmp("dummy.bmp", 1, 1, [](int, int) { return 0u; });
        loadCellSheet("data/cells.txt");
        for (int i = 0; i < 60; i++)
            drawCell(cellTable[1 + i % 2], (i * 137) % 860 - 30, (i * 71) % 660 - 30, -1);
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
        resetBitmapTable();
        drawScene();
        SDL_Surface* mine = game.screen;
        SDL_Surface* theirs = SDL_ConvertSurface(mine, mine->format, SDL_SWSURFACE);
        ASSERT_NE(theirs, nullptr);
        SDL_Surface* keyed = bitmapSurface(cellTable[1].bitmap);
        ASSERT_NE(keyed, nullptr);
        ASSERT_TRUE(keyed->flags & SDL_SRCCOLORKEY);
        SDL_Surface* plain = SDL_ConvertSurface(keyed, keyed->format, SDL_SWSURFACE);
        SDL_SetColorKey(plain, 0, 0);
        struct Case {
            int sx, sy, w, h, dx, dy;
        } cases[] = {{0, 0, 40, 40, 10, 10},
                     {40, 0, 40, 40, 790, 590},
                     {0, 0, 80, 40, -30, -20},
                     {-10, -5, 40, 40, 100, 100},
                     {70, 30, 40, 40, 200, 200},
                     {0, 0, -1, 40, 300, 300},
                     {0, 0, 40, 40, -50, 700},
                     {0, 0, 0, 0, 50, 50},
                     // Row widths around the vector lengths (16 and 8 pixels).
                     {0, 0, 16, 40, 400, 10},
                     {3, 0, 17, 40, 420, 60},
                     {5, 3, 7, 9, 450, 110},
                     {0, 0, 8, 40, 470, 160},
                     {20, 20, 1, 1, 480, 210},
                     {2, 0, 33, 40, 500, 260},
                     {1, 0, 79, 40, 520, 310}};
        for (SDL_Surface* src : {keyed, plain})
            for (const Case& c : cases) {
                EXPECT_EQ(blitRect(src, c.sx, c.sy, c.w, c.h, c.dx, c.dy, mine), 0);
                SDL_Rect from = {Sint16(c.sx), Sint16(c.sy), Uint16(c.w), Uint16(c.h)};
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

// One drawn frame at 1.8 (1920x1080 full screen) and 2.25 through the sharp
// scaler, against the long way round; then the same for a band of changed
// rows only, and into a window format the scaler converts pixel by pixel.
TEST_F(PictureTest, SharpScalerMatchesTheReferenceAtFractionalScales) {
    options.colorDepth = 16;
    ASSERT_EQ(setVideoMode(), 0);
    resetBitmapTable();
    drawScene();
    SDL_Surface* rgb = surfaceOf(windowFormats[0], 800, 600);
    SDL_BlitSurface(game.screen, nullptr, rgb, nullptr);
    auto source = [&](int x, int y) { return readPixel(rgb, x, y); };
    const struct { int w, h; } targets[] = {{1440, 1080}, {1800, 1350}};
    for (const auto& t : targets) {
        SCOPED_TRACE(std::to_string(t.w) + "x" + std::to_string(t.h));
        for (const Format& f : {windowFormats[0], windowFormats[3]}) {
            SCOPED_TRACE(f.name);
            SDL_Surface* out = surfaceOf(f, t.w + 20, t.h + 10);
            SDL_FillRect(out, nullptr, 0);
            SharpScaler scaler;
            int from = -1, to = -1;
            scaler.copyRows(game.screen, out, 10, 5, t.w, t.h, 0, 600, &from, &to);
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, t.h);
            // A frame where only rows 300..309 changed: the rows written are
            // those the band reaches, and the picture is whole again.
            SDL_Rect band = {0, 300, 800, 10};
            SDL_FillRect(game.screen, &band, SDL_MapRGB(game.screen->format, 200, 30, 90));
            SDL_BlitSurface(game.screen, nullptr, rgb, nullptr);
            scaler.copyRows(game.screen, out, 10, 5, t.w, t.h, 300, 310, &from, &to);
            EXPECT_LE(from, 300 * t.h / 600);
            EXPECT_GE(from, 300 * t.h / 600 - 2);
            EXPECT_GE(to, 310 * t.h / 600);
            EXPECT_LE(to, 310 * t.h / 600 + 2);
            int worst = 0, wrongAt = -1;
            for (int y = 0; y < t.h; y++)
                for (int x = 0; x < t.w; x++) {
                    uint32_t want = sharpref::pixel(source, 800, 600, t.w, t.h, x, y);
                    uint32_t got = readPixel(out, 10 + x, 5 + y);
                    if (f.bpp == 16) {
                        // 565 keeps 5 or 6 bits: one step of them apart at most.
                        Uint8 r, g, b;
                        SDL_GetRGB(SDL_MapRGB(out->format, want >> 16, want >> 8, want), out->format, &r, &g,
                                   &b);
                        want = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
                    }
                    int d = sharpref::channelDistance(got, want);
                    if (d > worst) worst = d, wrongAt = y * t.w + x;
                }
            EXPECT_LE(worst, f.bpp == 16 ? 10 : 2) << "at " << wrongAt % t.w << "," << wrongAt / t.w;
            // The border stays black.
            EXPECT_EQ(readPixel(out, 9, 5), 0u);
            EXPECT_EQ(readPixel(out, 10 + t.w, 5 + t.h - 1), 0u);
            EXPECT_EQ(readPixel(out, 10, 5 + t.h), 0u);
            SDL_FreeSurface(out);
        }
    }
    SDL_FreeSurface(rgb);
}

// Sharp means every picture pixel covers its share of the target, to within
// half a pixel at every fractional scale (nearest-neighbour alone gives
// columns one or two wide at 1.8), and at most one target pixel between two
// picture pixels is a blend.
TEST(SharpTaps, EveryPixelCoversItsShare) {
    for (int target = 800; target <= 3200; target += 4) {
        SharpScaler::Taps taps;
        taps.fit(800, target);
        std::vector<double> cover(801, 0);
        for (int i = 0; i < target; i++) {
            ASSERT_GE(taps.from[i], 0);
            ASSERT_LT(taps.from[i] + (taps.weight[i] ? 1 : 0), 800) << target;
            cover[taps.from[i]] += (256 - taps.weight[i]) / 256.0;
            cover[taps.from[i] + 1] += taps.weight[i] / 256.0;
            if (i > 0 && taps.weight[i] && taps.weight[i - 1]) {
                EXPECT_NE(taps.from[i], taps.from[i - 1]) << target << " at " << i;
            }
        }
        const double share = target / 800.0;
        for (int p = 1; p < 799; p++) EXPECT_NEAR(cover[p], share, 0.5) << target << " pixel " << p;
        if (target % 800 == 0) {
            for (int i = 0; i < target; i++) EXPECT_EQ(taps.weight[i], 0) << target;
        }
    }
}
