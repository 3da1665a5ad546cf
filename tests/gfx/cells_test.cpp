#include <string>

#include "tests/gfx/gfxfixture.h"

// Tiles of 40x40 in colours that tell them apart, even at 16 bits per pixel.
static uint32_t tileColour(int x, int y) { return 0x800000u + 0x004000u * (x / 40) + 0x000080u * (y / 40); }

class Sheet : public ScreenTest {
protected:
    std::string out;
    // Replaces out with the messages of this call alone, so said must be asked before the next
    // load.
    int load(const std::string& text) {
        writeFile("data/cells.txt", text);
        testing::internal::CaptureStdout();
        int r = loadCellSheet("data/cells.txt");
        out = testing::internal::GetCapturedStdout();
        return r;
    }
    bool said(const char* text) { return out.find(text) != std::string::npos; }
    void SetUp() override {
        ScreenTest::SetUp();
        // A sheet whose first line names this bitmap gives it index 0, which draws nothing, so the
        // pictures under test start at index 1.
        writeBmp("dummy.bmp", 1, 1, [](int, int) { return 0u; });
        writeBmp("t120x80.bmp", 120, 80, tileColour);
        writeBmp("t100x50.bmp", 100, 50, tileColour);
    }
};

struct Rect {
    int cell, x, y;
};

TEST_F(Sheet, CutsTilesRowByRow) {
    struct Case {
        const char* line;
        std::vector<Rect> cells;
        int firstUnset;
    } cases[] = {
        {"10 t120x80.bmp 40 40\n",
         {{10, 0, 0}, {11, 40, 0}, {12, 80, 0}, {13, 0, 40}, {14, 40, 40}, {15, 80, 40}},
         16},
        {"10 t120x80.bmp 40 40 4\n", {{10, 0, 0}, {11, 40, 0}, {12, 80, 0}, {13, 0, 40}}, 14},
        {"10 t100x50.bmp 40 40\n", {{10, 0, 0}, {11, 40, 0}}, 12},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(std::string("0 dummy.bmp 0 0\n") + c.line + "END\n"), 0);
        for (const Rect& r : c.cells) {
            const Cell& cell = cellTable[r.cell];
            EXPECT_EQ(cell.bitmap, 1) << c.line << r.cell;
            EXPECT_EQ(cell.x, r.x) << c.line << r.cell;
            EXPECT_EQ(cell.y, r.y) << c.line << r.cell;
            EXPECT_EQ(cell.width, 40);
            EXPECT_EQ(cell.height, 40);
        }
        EXPECT_EQ(cellTable[c.firstUnset].bitmap, 0) << c.line;
        resetBitmapTable();
    }
}

TEST_F(Sheet, WholeBitmapAndMessages) {
    ASSERT_EQ(load("0 dummy.bmp 0 0\n5 t100x50.bmp 0 0\n6 t100x50.bmp 0 40\nEND\n7 t100x50.bmp 0 0\n"), 0);
    EXPECT_EQ(cellTable[0].bitmap, 0);  // the first bitmap is index 0: never drawn
    EXPECT_EQ(cellTable[5].bitmap, 1);
    EXPECT_EQ(cellTable[5].width, 100);
    EXPECT_EQ(cellTable[5].height, 50);
    EXPECT_STREQ(cellTable[5].name, "t100x50.bmp");
    EXPECT_EQ(cellTable[6].bitmap, 1);  // loaded once
    EXPECT_EQ(bitmapTable.count, 2);
    EXPECT_EQ(cellTable[7].bitmap, 0);  // after END
    // One line for the sheet; the details only when game.cfg asks for them.
    EXPECT_TRUE(said("Cells: 3 from 2 bitmaps, 0 animated ("));
    EXPECT_FALSE(said("New bitmap loaded"));
    options.logDetail = 1;
    resetBitmapTable();
    ASSERT_EQ(load("0 dummy.bmp 0 0\n5 t100x50.bmp 0 0\n10 t100x50.bmp 50 50\n27 t100x50.bmp 50 50\nEND\n"),
              0);
    options.logDetail = 0;
    EXPECT_TRUE(said("New bitmap loaded 5 ( t100x50.bmp )\n"));
    // Cells by number: 10 and 27 as bytes are a line feed and an escape.
    EXPECT_TRUE(said("... added cell 10\n... added cell 11\n"));
    EXPECT_TRUE(said("... added cell 27\n"));
    EXPECT_TRUE(said("Cells: 6 from 2 bitmaps, 0 animated ("));
}

TEST_F(Sheet, AnimationLines) {
    ASSERT_EQ(load("ANIMATION 10 3 150\n"
                   "ANIM 20 2 80\n31\n0\n"
                   "ANIMATION 30 30 100\n"
                   "ANIM 40 2\n"
                   "END\n"),
              0);
    const Cell& a = cellTable[10];
    EXPECT_EQ(a.frameCount, 3);
    EXPECT_EQ(a.frameDelay, 150);
    EXPECT_EQ(a.frames[0], 10);
    EXPECT_EQ(a.frames[1], 11);
    EXPECT_EQ(a.frames[2], 12);
    const Cell& b = cellTable[20];
    EXPECT_EQ(b.frameCount, 2);
    EXPECT_EQ(b.frameDelay, 80);
    EXPECT_EQ(b.frames[0], 31);
    EXPECT_EQ(b.frames[1], 0);
    EXPECT_EQ(cellTable[30].frameCount, 24);
    EXPECT_EQ(cellTable[30].frames[23], 53);
    EXPECT_EQ(cellTable[40].frameCount, 0);  // too few numbers: ignored
    EXPECT_FALSE(said("Readed animation"));  // a detail
    EXPECT_TRUE(said("ERROR: more animation frames than you can get in cell 30 (30 frames)!\n"));
    EXPECT_TRUE(said("3 animated"));
    options.logDetail = 1;
    ASSERT_EQ(load("ANIMATION 10 3 150\nANIMATION 30 30 100\nEND\n"), 0);
    options.logDetail = 0;
    EXPECT_TRUE(said("Readed animation 10 with 3 frames\n"));
    EXPECT_TRUE(said("Readed animation 30 with 30 frames\n"));
}

TEST_F(Sheet, LongFrameLinesAreReadWhole) {
    std::string longLine = "31" + std::string(40, ' ') + "\n";
    std::string overLong = "33" + std::string(150, ' ') + "7 x.bmp 40 40\n";  // the tail is no sheet line
    ASSERT_EQ(load("ANIM 20 3 80\n" + longLine + "32\n" + overLong + "END\n"), 0);
    EXPECT_EQ(cellTable[20].frames[0], 31);
    EXPECT_EQ(cellTable[20].frames[1], 32);
    EXPECT_EQ(cellTable[20].frames[2], 33);
    // A tail taken as a line of its own would name cell 7 and x.bmp, and show up in one of these
    // messages.
    EXPECT_FALSE(said("New bitmap"));
    EXPECT_FALSE(said("ERROR"));
    // More than 24 frames: only 24 frame lines are taken, the rest are sheet lines.
    std::string text = "ANIM 50 25 100\n";
    for (int i = 0; i < 25; i++) text += std::to_string(100 + i) + "\n";
    ASSERT_EQ(load(text + "END\n"), 0);
    EXPECT_EQ(cellTable[50].frameCount, 24);
    EXPECT_EQ(cellTable[50].frames[23], 123);
    // The frame lines run from 100 to 124. The first 24 end at 123, so 124 is parsed as a sheet
    // line and lacks its bitmap and size.
    EXPECT_TRUE(said("ERROR: cell sheet line needs a cell, a bitmap and a tile size: 124\n"));
}

TEST_F(Sheet, NumbersOutsideTheTableTouchNothing) {
    ASSERT_EQ(load("0 dummy.bmp 0 0\n"
                   "400 t120x80.bmp 40 40\n"
                   "-1 t120x80.bmp 40 40\n"
                   "348 t120x80.bmp 40 40\n"
                   "5 t120x80.bmp 40\n"
                   "ANIMATION 360 2 100\n"
                   "ANIMATION 345 10 100\n"
                   "ANIM -3 1 100\n7\n"
                   "ANIM 20 -2 100\n"
                   "ANIM 21 2 100\n400\n-5\n"
                   "END\n"),
              0);
    EXPECT_EQ(cellTable[348].bitmap, 1);
    // Six tiles from 348 would reach cell 353; the two that fit in the table are kept.
    EXPECT_EQ(cellTable[349].bitmap, 1);
    EXPECT_EQ(cellTable[349].x, 40);
    EXPECT_EQ(cellTable[5].bitmap, 0);
    // Ten frames from 345 would end at 354, so the run stops at 349 with five.
    EXPECT_EQ(cellTable[345].frameCount, 5);
    EXPECT_EQ(cellTable[345].frames[4], 349);
    EXPECT_EQ(cellTable[20].frameCount, 0);
    EXPECT_EQ(cellTable[21].frameCount, 2);
    // Frames 400 and -5 are stored as 0, which drawCell takes as the Cell itself, so no bad index
    // reaches the drawing.
    EXPECT_EQ(cellTable[21].frames[0], 0);
    EXPECT_EQ(cellTable[21].frames[1], 0);
    EXPECT_TRUE(said("ERROR: cell 400 is outside 0..349, line ignored!\n"));
    EXPECT_TRUE(said("ERROR: cell -1 is outside 0..349, line ignored!\n"));
    EXPECT_TRUE(said("ERROR: cutting t120x80.bmp runs past cell 349, the rest is dropped!\n"));
    EXPECT_TRUE(said("ERROR: cell sheet line needs a cell, a bitmap and a tile size: 5 t120x80.bmp 40\n"));
    EXPECT_TRUE(said("ERROR: animation of cell 360, outside 0..349, ignored!\n"));
    EXPECT_TRUE(said("ERROR: animation of cell 345 runs past cell 349, 5 frames kept!\n"));
    EXPECT_TRUE(said("ERROR: negative frame count in cell 20 (-2 frames), ignored!\n"));
    EXPECT_TRUE(said("ERROR: frame 0 of cell 21 names cell 400, outside 0..349!\n"));
}

TEST_F(Sheet, MissingSheetLeavesEveryCellBlank) {
    // A planted value shows that the table is cleared even when there is no file to read. The
    // reader is called directly because load would create the file.
    cellTable[3].bitmap = 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadCellSheet("data/cells.txt"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: No such file data/cells.txt!\n");
    EXPECT_EQ(cellTable[3].bitmap, 0);
    EXPECT_EQ(cellTable[3].frameDelay, 100);
}

TEST_F(Sheet, DrawCellPicksTheFrame) {
    // The picture fills cells 300 to 305, three to a row, so 303 is the tile at (0, 40).
    ASSERT_EQ(load("0 dummy.bmp 0 0\n300 t120x80.bmp 40 40\nANIMATION 300 3 100\n"
                   "ANIM 303 2 100\n0\n304\nEND\n"),
              0);
    clearScreen();
    cellTable[300].currentFrame = 2;
    drawCell(cellTable[300], 0, 0, 1);  // frame 1 is Cell 301, whatever currentFrame
    EXPECT_EQ(pixel(0, 0), onScreen(tileColour(40, 0)));
    drawCell(cellTable[300], 0, 0, -1);  // current frame: Cell 302
    EXPECT_EQ(pixel(0, 0), onScreen(tileColour(80, 0)));
    drawCell(cellTable[303], 100, 0, 0);  // 0 means the Cell itself
    EXPECT_EQ(pixel(100, 0), onScreen(tileColour(0, 40)));
    drawCell(cellTable[301], 200, 0, 5);  // not animated: itself
    EXPECT_EQ(pixel(200, 0), onScreen(tileColour(40, 0)));
    drawCell(cellTable[0], 300, 0, 0);  // bitmap index 0 draws nothing
    drawCell(cellTable[7], 300, 0, 0);  // covered by no line
    // Both draws aim at the same cleared spot, so a pixel from either would show here.
    EXPECT_EQ(pixel(300, 0), 0u);
}

TEST(CellAnimation, StepsWhenDueAndAfterTheClockWentBack) {
    Cell c;
    c.frameCount = 3;
    int steps = 0;
    for (int32_t now : {0, 50, 100, 250}) {
        gameClock = now;
        int before = c.currentFrame;
        advanceCellAnimation(c);
        advanceCellAnimation(c);  // twice in a frame: no second step
        if (c.currentFrame != before) steps++;
        // With the default delay of 100, the step at 0 sets the next for 100. The clock at 50 is
        // too early, and at exactly 100 the step is due.
        EXPECT_EQ(c.currentFrame != before, now != 50) << now;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(c.currentFrame, 0);  // 1, 2, back to 0
    // The next time counts from the clock, 250 + 100, not from the missed due time of 200, so a
    // late frame is not made up for.
    EXPECT_EQ(c.nextFrameTime, 350);

    // A due time 700 ms ahead with a delay of 100 means the clock went back. Waiting for it would
    // freeze the animation, so the Cell steps at once and counts on from 200.
    c.nextFrameTime = 900;
    gameClock = 200;
    advanceCellAnimation(c);
    EXPECT_EQ(c.currentFrame, 1);
    EXPECT_EQ(c.nextFrameTime, 300);

    Cell still;  // not animated: never steps
    advanceCellAnimation(still);
    EXPECT_EQ(still.currentFrame, 0);

    Cell slow;  // a huge delay must not overflow
    slow.frameCount = 2;
    slow.frameDelay = 2147483647;
    gameClock = 1000;
    advanceCellAnimation(slow);
    advanceCellAnimation(slow);
    // 1000 + 2147483647 does not fit in 32 bits. A sum wrapped to a negative time would look due
    // again, and the second call would bring the two-frame Cell back to 0.
    EXPECT_EQ(slow.currentFrame, 1);
    // The clock is global, so it is put back for the tests that run after this one.
    gameClock = 0;
}
