// The game screen on the headless harness: status icons, backdrop levels,
// the Roller's and the piston's frame rules.
#include <unistd.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/gamestate.h"
#include "app/harness.h"
#include "gfx/cells.h"
#include "core/celltable.h"
#include "gfx/gamescreen.h"
#include "gfx/video.h"
#include "core/cellanim.h"
#include "world/level.h"
#include "world/object.h"

namespace {

constexpr int TILES = 12;

struct GameScreen : ::testing::Test {
    int bitmap = 0;
    Level* level = nullptr;

    void SetUp() override {
        ASSERT_EQ(harness::start(nullptr), 0);
        // A strip of coloured 40x40 tiles; each test Cell shows one tile.
        SDL_Surface* strip =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 40 * TILES, 40, 24, 0xff0000, 0xff00, 0xff, 0);
        for (int i = 0; i < TILES; i++) {
            SDL_Rect r{static_cast<Sint16>(i * 40), 0, 40, 40};
            SDL_FillRect(strip, &r,
                         SDL_MapRGB(strip->format, (i * 53) & 0xf8, (i & 1) ? 0xf8 : 0x40, (i * 97) & 0xf8));
        }
        // Per process: CTest runs these tests side by side.
        std::string path =
            std::string(GD_BINARY_DIR) + "/world_draw_strip_" + std::to_string(getpid()) + ".bmp";
        SDL_SaveBMP(strip, path.c_str());
        SDL_FreeSurface(strip);
        if (bitmapTable.count == 0) findOrLoadBitmap("world_draw_dummy.bmp");  // index 0 draws nothing
        bitmap = findOrLoadBitmap(path.c_str());
        std::remove(path.c_str());
        ASSERT_GT(bitmap, 0);
        for (Cell& c : cellTable) c = Cell();
        useTile(72, 0);
        useTile(77, 1);
        for (int i = 0; i < 8; i++) {
            useTile(28 + i, 2 + i);
            cellTable[28].frames[i] = 28 + i;
        }
        cellTable[28].frameCount = 8;
        useTile(214, 10);
        useTile(202, 11);
        // The title level start-up made (its file is missing, so it is empty).
        level = game.currentLevel;
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override { harness::stop(); }
    void useTile(int cell, int tile) {
        cellTable[cell].bitmap = bitmap;
        cellTable[cell].x = tile * 40;
        cellTable[cell].width = cellTable[cell].height = 40;
    }
    uint32_t tileColour(int tile) { return readPixel(bitmapSurface(bitmap), tile * 40 + 5, 5); }
    void draw() {
        SDL_FillRect(game.screen, nullptr, 0);
        drawGameScreen(level);
    }
};

TEST_F(GameScreen, StatusIconsShowCollectedAndNeeded) {
    struct {
        int target, collected, icons, firstNeeded;
    } cases[] = {{10, 3, 10, 3}, {20, 8, 14, 2}, {5, 7, 5, 5}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        level->crystalTarget = c.target;
        game.crystalsCollected = c.collected;
        draw();
        for (int j = 0; j < 15; j++) {
            uint32_t px = harness::pixel(282 + 32 * j + 10, 560 + 38);
            uint32_t want = j >= c.icons ? 0 : tileColour(j < c.firstNeeded ? 1 : 0);
            EXPECT_EQ(px, want) << "target " << c.target << " icon " << j;
        }
    }
    // More than 14 still needed: one icon and the number. A restored save
    // may hold any LEVEL and GOTCRYSTALS; the difference must not wrap.
    struct {
        int target, collected, levelIndex;
    } many[] = {{20, 4, 0}, {INT32_MAX, -5, INT32_MAX}};
    for (const auto& c : many) {
        level->crystalTarget = c.target;
        game.crystalsCollected = c.collected;
        game.levelIndex = c.levelIndex;
        draw();
        EXPECT_EQ(harness::pixel(284, 598), tileColour(0)) << c.target;
        EXPECT_EQ(harness::pixel(282 + 32 + 10, 598), 0u) << c.target;
    }
    game.levelIndex = 0;
}

TEST_F(GameScreen, BackdropHasTitlePicturesAndNoStatus) {
    level->isDemo = 1;
    level->crystalTarget = 3;
    game.crystalsCollected = 0;
    draw();
    EXPECT_EQ(harness::pixel(284, 598), 0u);
    EXPECT_EQ(harness::pixel(165, 82), tileColour(11));
}

TEST_F(GameScreen, RollerAndPistonFrames) {
    level->isDemo = 1;  // no status line in the way
    LevelObject* roller = createObjectAt(*level, 5, 5, ObjectKind::Roller);
    LevelObject* piston = createObjectAt(*level, 8, 5, ObjectKind::Piston);
    ASSERT_NE(roller, nullptr);
    roller->frameCount = 8;
    roller->frame = 2;
    struct {
        int dx, tile;
    } cases[] = {{0, 2}, {2, 4}, {-2, 7}};  // frame 0, frame 2, frame 8 - 2 - 1
    for (const auto& c : cases) {
        roller->dx = c.dx;
        draw();
        EXPECT_EQ(harness::pixel(205, 205), tileColour(c.tile)) << c.dx;
    }
    // A piston is drawn one cell higher.
    EXPECT_EQ(harness::pixel(325, 165), tileColour(10));
    EXPECT_EQ(harness::pixel(325, 225), 0u);
    (void)piston;
}

TEST(GameScreenTitle, CentredInSignedArithmetic) {
    EXPECT_EQ(titleX(11), 320);
    EXPECT_EQ(titleX(51), 0);
    EXPECT_EQ(titleX(79), 0);
}

// Headless play must run on the game's timings: both sheet readers take,
// ignore and clip the same animation lines.
TEST(CellTimings, HeadlessReaderMatchesTheGames) {
    const std::string sheet =
        "ANIMATION 7 7 60\n"
        "  ANIMATION 14 3 50\n"  // indented: not an animation line
        "ANIMATION7 2 30\n"
        "ANIM 400 2 10\n"  // outside the table: its frame lines are ordinary lines
        "ANIMATION 21 4 90\n"
        "ANIMATION 40 -3 80\n"
        "ANIMATION 345 10 70\n"
        "ANIM 216 3 100\n"
        "                    215\n"
        "x\n"
        "400\n"
        "ANIM 215 30 100\n" +
        std::string(24, '\n') + "ANIMATION 28 8 40\nEND\nANIMATION 36 4 100\n";
    const std::string path = std::string(GD_BINARY_DIR) + "/world_draw_sheet.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(sheet.data(), 1, sheet.size(), f);
    std::fclose(f);

    ASSERT_EQ(loadCellSheet(path.c_str()), 0);
    std::vector<Cell> game(cellTable, cellTable + CELL_COUNT);
    ASSERT_EQ(readCellAnimations(path.c_str()), 0);
    for (int n = 0; n < CELL_COUNT; n++) {
        EXPECT_EQ(cellTable[n].frameCount, game[n].frameCount) << "cell " << n;
        EXPECT_EQ(cellTable[n].frameDelay, game[n].frameDelay) << "cell " << n;
        for (int i = 0; i < CELL_MAX_FRAMES; i++)
            EXPECT_EQ(cellTable[n].frames[i], game[n].frames[i]) << n << "/" << i;
    }
    EXPECT_EQ(cellTable[21].frameCount, 4);
    EXPECT_EQ(cellTable[345].frameCount, 5);
    EXPECT_EQ(cellTable[216].frames[0], 215);
    for (Cell& c : cellTable) c = Cell();
}

}  // namespace
