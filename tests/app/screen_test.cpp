// The real game through the harness on desktops of given sizes: the scaled
// window, full screen at the desktop's size, the mouse, Alt+Plus/Minus, the
// whole-number-only choice.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/harness.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/cells.h"
#include "gfx/video.h"
#include "menu/menu.h"
#include "tests/gfx/sharpref.h"
#include "tests/gfx/testdir.h"

namespace {

struct Screen : ::testing::Test {
    ScratchDir dir;
    std::string out;
    void start(int desktopW, int desktopH, const char* cfg = nullptr) {
        setDesktopSize(desktopW, desktopH);
        if (cfg) writeFile("game.cfg", cfg);
        // A title picture with detail in every pixel.
        writeBmp("dummy.bmp", 1, 1, [](int, int) { return 0u; });
        writeBmp("pointer.bmp", 8, 8, [](int x, int) { return x < 4 ? 0xffffffu : 0xff00ffu; });
        writeBmp("art.bmp", 800, 600, [](int x, int y) { return uint32_t(x * 977 ^ y * 131) & 0xffffff; });
        writeFile("data/cells.txt", "0 dummy.bmp 0 0\n2 pointer.bmp 0 0\n3 art.bmp 0 0\nEND\n");
        testing::internal::CaptureStdout();
        int r = harness::start(dir.path.c_str());
        out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(r, 0) << out;
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
        setDesktopSize(-1, -1);
    }
    int windowW() { return windowSurface()->w; }
    int windowH() { return windowSurface()->h; }
    // Every picture pixel shown as a scale x scale block at the origin.
    // (Compared with SDL's own conversion of the picture to the window's format.)
    ::testing::AssertionResult shownAt(int scale, int ox, int oy) {
        SDL_Surface* ref = SDL_ConvertSurface(game.screen, windowSurface()->format, SDL_SWSURFACE);
        auto result = ::testing::AssertionSuccess();
        for (int y = 0; y < 600 && result; y++)
            for (int x = 0; x < 800 && result; x++) {
                uint32_t want = readPixel(ref, x, y);
                for (int j = 0; j < scale; j++)
                    for (int i = 0; i < scale; i++)
                        if (harness::windowPixel(ox + scale * x + i, oy + scale * y + j) != want)
                            result = ::testing::AssertionFailure() << "picture pixel " << x << "," << y;
            }
        SDL_FreeSurface(ref);
        return result;
    }
    // The picture shown sharp at w x h from the origin (against the long way).
    ::testing::AssertionResult shownSharp(int w, int h, int ox, int oy) {
        SDL_Surface* ref = SDL_ConvertSurface(game.screen, windowSurface()->format, SDL_SWSURFACE);
        auto source = [&](int x, int y) { return readPixel(ref, x, y); };
        auto result = ::testing::AssertionSuccess();
        for (int y = 0; y < h && result; y++)
            for (int x = 0; x < w && result; x++) {
                uint32_t want = sharpref::pixel(source, 800, 600, w, h, x, y);
                if (sharpref::channelDistance(harness::windowPixel(ox + x, oy + y), want) > 2)
                    result = ::testing::AssertionFailure() << "window pixel " << ox + x << "," << oy + y;
            }
        SDL_FreeSurface(ref);
        return result;
    }
    std::string sizeOf(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
    void drawArt() {
        harness::runFrames(1);
        blitRect(bitmapSurface(cellTable[3].bitmap), 0, 0, 800, 600, 0, 0, game.screen);
        presentScreen();
    }
    void altKey(int sym) {
        harness::setKey(KEY_LALT, true);
        harness::tapKey(sym);
        harness::runFrames(2);
        harness::setKey(KEY_LALT, false);
    }
};

}  // namespace

TEST_F(Screen, WindowAtTheLargestQuarterScaleInsideNinetyPercent) {
    const char* whole =
        "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWHOLE_SCALE 1\n";
    const struct {
        int w, h;
        const char* cfg;
        int windowW;
        const char* scale;
    } desktops[] = {{0, 0, nullptr, 800, "1"},        {1024, 768, nullptr, 800, "1"},
                    {1366, 768, nullptr, 800, "1"},   {1920, 1080, nullptr, 1200, "1.5"},
                    {2560, 1440, nullptr, 1600, "2"}, {2560, 1600, nullptr, 1800, "2.25"},
                    {3840, 2160, nullptr, 2400, "3"}, {5120, 2880, nullptr, 3400, "4.25"},
                    {1920, 1080, whole, 800, "1"},    {2560, 1600, whole, 1600, "2"}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(sizeOf(d.w, d.h) + (d.cfg ? " whole" : ""));
        start(d.w, d.h, d.cfg);
        const int windowH = d.windowW * 3 / 4;
        EXPECT_EQ(windowW(), d.windowW);
        EXPECT_EQ(this->windowH(), windowH);
        EXPECT_DOUBLE_EQ(pictureScale(), d.windowW / 800.0);
        EXPECT_NE(out.find("Set 800x600 at 16 bits-per-pixel mode\nVIDEO_DRIVER: dummy\nWindow " +
                           sizeOf(d.windowW, windowH) + ", picture at scale " + d.scale + "\n"),
                  std::string::npos)
            << out;
        harness::stop();
    }
}

TEST_F(Screen, ScaleTwoShowsEveryPixelAsABlockAndMapsTheMouseBack) {
    start(2560, 1440);
    ASSERT_EQ(pictureScale(), 2);
    drawArt();
    EXPECT_TRUE(shownAt(2, 0, 0));
    // The pointer follows a window position, drawn in the picture.
    harness::moveMouse(2 * 100 + 1, 2 * 120 + 1);
    harness::runFrames(2);
    EXPECT_EQ(game.mouseX, 100);
    EXPECT_EQ(game.mouseY, 120);
    EXPECT_EQ(harness::pixel(100, 120), 0xffffffu);
    EXPECT_TRUE(shownAt(2, 0, 0));
    harness::moveMouse(1599, 1199);
    harness::runFrames(1);
    EXPECT_EQ(game.mouseX, 799);
    EXPECT_EQ(game.mouseY, 599);
}

// 1.5 on a 1920x1080 desktop: sharp, and each window pixel maps back to the
// picture pixel it shows most of.
TEST_F(Screen, FractionalWindowIsSharpAndMapsTheMouseBack) {
    start(1920, 1080);
    ASSERT_EQ(windowW(), 1200);
    drawArt();
    EXPECT_TRUE(shownSharp(1200, 900, 0, 0));
    const struct {
        int wx, wy, px, py;
    } points[] = {
        {0, 0, 0, 0}, {151, 181, 100, 120}, {149, 179, 99, 119}, {1199, 899, 799, 599}, {600, 450, 400, 300}};
    for (const auto& p : points) {
        harness::moveMouse(p.wx, p.wy);
        harness::runFrames(1);
        EXPECT_EQ(game.mouseX, p.px) << p.wx;
        EXPECT_EQ(game.mouseY, p.py) << p.wy;
    }
    // Only what changed is sent again, and it is still whole.
    drawArt();
    EXPECT_TRUE(shownSharp(1200, 900, 0, 0));
}

TEST_F(Screen, FullScreenUsesTheDesktopCentredOnBlack) {
    const char* whole =
        "FULLSCREEN 1\nCOLOR_DEPTH 32\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWHOLE_SCALE 1\n";
    const struct {
        int w, h;
        const char* cfg;
        int pw, ox, oy;
        const char* scale;
    } desktops[] = {{1920, 1080, nullptr, 1440, 240, 0, "1.8"},
                    {1366, 768, nullptr, 1024, 171, 0, "1.28"},
                    {1920, 1200, nullptr, 1600, 160, 0, "2"},
                    {1280, 1024, nullptr, 1280, 0, 32, "1.6"},
                    {1920, 1080, whole, 800, 560, 240, "1"}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(sizeOf(d.w, d.h) + (d.cfg ? " whole" : ""));
        start(d.w, d.h, d.cfg ? d.cfg : "FULLSCREEN 1\nCOLOR_DEPTH 32\n");
        const int ph = d.pw * 3 / 4;
        EXPECT_NE(windowSurface()->flags & SDL_FULLSCREEN, 0u);
        EXPECT_EQ(windowW(), d.w);
        EXPECT_EQ(windowH(), d.h);
        EXPECT_DOUBLE_EQ(pictureScale(), d.pw / 800.0);
        EXPECT_NE(out.find("Full screen " + sizeOf(d.w, d.h) + ", picture at scale " + d.scale + "\n"),
                  std::string::npos)
            << out;
        drawArt();
        if (d.pw % 800 == 0) {
            EXPECT_TRUE(shownAt(d.pw / 800, d.ox, d.oy));
        } else {
            EXPECT_TRUE(shownSharp(d.pw, ph, d.ox, d.oy));
        }
        for (auto [x, y] : {std::pair{0, 0}, {d.ox - 1, d.oy}, {d.ox + d.pw, d.h - 1}, {d.w / 2, d.oy - 1}})
            if (x >= 0 && y >= 0 && x < d.w) {
                EXPECT_EQ(harness::windowPixel(x, y), 0u) << x << "," << y;
            }
        // A click in the picture lands on its game position; one on a border at its edge.
        harness::moveMouse(d.ox + d.pw * 300 / 800, d.oy + ph * 200 / 600);
        harness::runFrames(1);
        EXPECT_EQ(game.mouseX, 300);
        EXPECT_EQ(game.mouseY, 200);
        harness::moveMouse(0, d.h - 1);
        harness::runFrames(1);
        EXPECT_EQ(game.mouseX, 0);
        EXPECT_EQ(game.mouseY, 599);
        // Back to a window: its own scale again.
        harness::setKey(KEY_LALT, true);
        harness::pressKey(KEY_RETURN);
        harness::runFrames(2);
        harness::setKey(KEY_LALT, false);
        harness::releaseKey(KEY_RETURN);
        harness::runFrames(1);
        EXPECT_EQ(options.fullscreen, 0);
        EXPECT_EQ(windowSurface()->flags & SDL_FULLSCREEN, 0u);
        harness::stop();
    }
}

TEST_F(Screen, AltPlusAndMinusStepTheScaleWithinTheDesktop) {
    start(2560, 1600);  // 2.25 inside 90 %; 2.5 is the most the desktop holds
    ASSERT_EQ(windowW(), 1800);
    altKey(SDLK_PLUS);
    EXPECT_EQ(windowW(), 2000);
    altKey(SDLK_EQUALS);
    EXPECT_EQ(windowW(), 2000);  // would be larger than the desktop
    altKey(SDLK_KP_MINUS);
    EXPECT_EQ(windowW(), 1800);
    // Saved at once, as every option change is.
    EXPECT_NE(readFile("game.cfg").find("MUSIC 0\nWINDOW_SCALE 2.25\n"), std::string::npos);
    for (int i = 0; i < 6; i++) altKey(SDLK_MINUS);
    EXPECT_EQ(windowW(), 800);
    harness::tapKey(SDLK_PLUS);  // without Alt: nothing
    harness::runFrames(2);
    EXPECT_EQ(windowW(), 800);
    altKey(SDLK_KP_PLUS);
    EXPECT_EQ(windowW(), 1000);
    drawArt();
    EXPECT_TRUE(shownSharp(1000, 750, 0, 0));
    altKey(SDLK_MINUS);
    harness::stop();
    // The chosen scale is kept after the six lines and used at the next start.
    EXPECT_EQ(readFile("game.cfg"),
              "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWINDOW_SCALE "
              "1\nEFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n");
    start(2560, 1600);
    EXPECT_EQ(pictureScale(), 1);
    harness::stop();
    // A scale the desktop cannot hold is cut to the largest it can.
    start(1920, 1080,
          "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWINDOW_SCALE 5\n");
    EXPECT_EQ(pictureScale(), 1.75);
    harness::stop();
    // Whole numbers only: a chosen 2.25 shows at 2, and the steps are whole.
    start(2560, 1600,
          "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWINDOW_SCALE "
          "2.25\nWHOLE_SCALE 1\n");
    EXPECT_EQ(windowW(), 1600);
    altKey(SDLK_PLUS);
    EXPECT_EQ(windowW(), 1600);
    altKey(SDLK_MINUS);
    EXPECT_EQ(windowW(), 800);
    drawArt();
    EXPECT_TRUE(shownAt(1, 0, 0));
}
