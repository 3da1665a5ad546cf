// The real game through the harness on desktops of given sizes: the scaled
// window, full screen at the desktop's size, the mouse, Alt+Plus/Minus.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/harness.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/cells.h"
#include "gfx/video.h"
#include "menu/menu.h"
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

TEST_F(Screen, WindowAtTheLargestScaleInsideNinetyPercent) {
    const struct {
        int w, h, scale;
    } desktops[] = {{0, 0, 1}, {1024, 768, 1}, {1920, 1080, 1}, {2560, 1440, 2}, {2560, 1600, 2},
                    {3840, 2160, 3}, {5120, 2880, 4}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
        start(d.w, d.h);
        EXPECT_EQ(pictureScale(), d.scale);
        EXPECT_EQ(windowW(), 800 * d.scale);
        EXPECT_EQ(windowH(), 600 * d.scale);
        std::string size = std::to_string(800 * d.scale) + "x" + std::to_string(600 * d.scale);
        EXPECT_NE(out.find("Set 800x600 at 16 bits-per-pixel mode\nVIDEO_DRIVER: dummy\nWindow " + size +
                           ", picture at scale " + std::to_string(d.scale) + "\n"),
                  std::string::npos)
            << out;
        harness::stop();
    }
}

TEST_F(Screen, ScaleTwoShowsEveryPixelAsABlockAndMapsTheMouseBack) {
    start(2560, 1600);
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

TEST_F(Screen, FullScreenUsesTheDesktopCentredOnBlack) {
    const struct {
        int w, h, scale, ox, oy;
    } desktops[] = {{1920, 1080, 1, 560, 240}, {1920, 1200, 2, 160, 0}, {1280, 1024, 1, 240, 212}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
        start(d.w, d.h, "FULLSCREEN 1\nCOLOR_DEPTH 32\n");
        EXPECT_NE(windowSurface()->flags & SDL_FULLSCREEN, 0u);
        EXPECT_EQ(windowW(), d.w);
        EXPECT_EQ(windowH(), d.h);
        EXPECT_EQ(pictureScale(), d.scale);
        EXPECT_NE(out.find("Full screen " + std::to_string(d.w) + "x" + std::to_string(d.h) +
                           ", picture at scale " + std::to_string(d.scale) + "\n"),
                  std::string::npos);
        drawArt();
        EXPECT_TRUE(shownAt(d.scale, d.ox, d.oy));
        for (auto [x, y] : {std::pair{0, 0}, {d.ox - 1, d.oy}, {d.w - 1, d.h - 1}, {d.w / 2, d.oy - 1}})
            if (x >= 0 && y >= 0) {
                EXPECT_EQ(harness::windowPixel(x, y), 0u) << x << "," << y;
            }
        // A click in the picture lands on its game position; one on a border at its edge.
        harness::moveMouse(d.ox + d.scale * 300, d.oy + d.scale * 200);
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
        EXPECT_EQ(windowW(), 800);
        harness::stop();
    }
}

TEST_F(Screen, AltPlusAndMinusStepTheScaleWithinTheDesktop) {
    start(2560, 1600);  // fits 3 across but only 2 down
    ASSERT_EQ(pictureScale(), 2);
    altKey(SDLK_PLUS);
    EXPECT_EQ(pictureScale(), 2);  // would be larger than the desktop
    altKey(SDLK_KP_MINUS);
    EXPECT_EQ(pictureScale(), 1);
    EXPECT_EQ(windowW(), 800);
    // Saved at once, as every option change is.
    EXPECT_NE(readFile("game.cfg").find("MUSIC 0\nWINDOW_SCALE 1\n"), std::string::npos);
    altKey(SDLK_MINUS);
    EXPECT_EQ(pictureScale(), 1);
    harness::tapKey(SDLK_PLUS);  // without Alt: nothing
    harness::runFrames(2);
    EXPECT_EQ(pictureScale(), 1);
    altKey(SDLK_KP_PLUS);
    EXPECT_EQ(pictureScale(), 2);
    EXPECT_EQ(windowW(), 1600);
    drawArt();
    EXPECT_TRUE(shownAt(2, 0, 0));
    altKey(SDLK_MINUS);
    harness::stop();
    // The chosen scale is kept after the six lines and used at the next start.
    EXPECT_EQ(readFile("game.cfg"),
              "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWINDOW_SCALE 1\nEFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n");
    start(2560, 1600);
    EXPECT_EQ(pictureScale(), 1);
    harness::stop();
    // A scale the desktop cannot hold is cut to the largest it can.
    start(1920, 1080, "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nWINDOW_SCALE 5\n");
    EXPECT_EQ(pictureScale(), 1);
}
