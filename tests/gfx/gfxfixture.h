// A 800x600x16 screen on the dummy driver, in a scratch game folder.
#pragma once
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/gamestate.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/video.h"
#include "tests/gfx/testdir.h"

class ScreenTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so relative paths stay in
    // the scratch folder for the whole test.
    ScratchDir dir;
    void SetUp() override {
        setvbuf(stdout, nullptr, _IONBF, 0);
        // The last argument 0 keeps a driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "dummy", 0);  // also when run by hand
        // These globals outlive a test, so they go back to their defaults before setVideoMode
        // reads the options.
        options = Options();
        game = GameState();
        gameClock = 0;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE), 0);
        ASSERT_EQ(setVideoMode(), 0);
        resetBitmapTable();
        resetCellTable();
    }
    void TearDown() override {
        freeFonts();
        freeBitmaps();
        // Drops an opener that a test installed, or the next SetUp would open its screen through
        // it.
        setVideoModeOpener(nullptr);
        SDL_Quit();
        game.screen = nullptr;
    }
    uint32_t pixel(int x, int y) { return readPixel(game.screen, x, y); }
    // A colour as the screen's pixel format shows it.
    uint32_t onScreen(uint32_t rgb) {
        // A 16-bit format keeps fewer than 8 bits per channel, so an expected colour must take the
        // same round trip before it is compared.
        Uint8 r, g, b;
        SDL_GetRGB(SDL_MapRGB(game.screen->format, rgb >> 16, (rgb >> 8) & 255, rgb & 255),
                   game.screen->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    void fillScreen(uint32_t rgb) {
        SDL_FillRect(game.screen, nullptr,
                     SDL_MapRGB(game.screen->format, rgb >> 16, (rgb >> 8) & 255, rgb & 255));
    }
};
