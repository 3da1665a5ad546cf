#include <string>

#include "tests/gfx/gfxfixture.h"

using Video = ScreenTest;

TEST_F(Video, ModeIs800x600AtTheConfiguredDepthWithCaption) {
    EXPECT_EQ(game.screen->w, 800);
    EXPECT_EQ(game.screen->h, 600);
    EXPECT_EQ(game.screen->format->BitsPerPixel, 16);
    // SDL keeps ownership of the caption string, so it is not freed here.
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_STREQ(title, "Gleamdeep 1.7");

    options.colorDepth = 32;
    testing::internal::CaptureStdout();
    EXPECT_EQ(setVideoMode(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.screen->format->BitsPerPixel, 32);
    EXPECT_NE(out.find("Set 800x600 at 32 bits-per-pixel mode\n"), std::string::npos);
    EXPECT_NE(out.find("VIDEO_DRIVER: dummy\n"), std::string::npos);
}

// How many more opens succeed. Once it reaches 0 each further call fails, although the counter
// goes on falling.
static int opensLeft = 0;
static uint32_t lastFlags = 0;
static SDL_Surface* flakyOpener(int w, int h, int bpp, uint32_t flags) {
    lastFlags = flags;
    if (opensLeft-- > 0) return SDL_SetVideoMode(w, h, bpp, flags);
    SDL_SetError("no such mode");
    return nullptr;
}

TEST_F(Video, FailedModeChangeGoesBackToTheOldMode) {
    // Only full screen fails: the retry asks for the window again.
    options.fullscreen = 1;
    setVideoModeOpener([](int w, int h, int bpp, uint32_t flags) -> SDL_Surface* {
        lastFlags = flags;
        if (flags & SDL_FULLSCREEN) {
            SDL_SetError("no full screen");
            return nullptr;
        }
        return SDL_SetVideoMode(w, h, bpp, flags);
    });
    // -2 reports the failed change even though the old mode is back. The unrecoverable case below
    // returns the same value, so the two differ only in game.screen and game.quitRequested.
    EXPECT_EQ(setVideoMode(), -2);
    EXPECT_NE(game.screen, nullptr);
    EXPECT_EQ(options.fullscreen, 0);
    EXPECT_EQ(game.quitRequested, 0);
    // lastFlags holds the most recent call, which is the retry and not the refused attempt.
    EXPECT_EQ(lastFlags & SDL_FULLSCREEN, 0u);
}

TEST_F(Video, ModeChangeThatCannotRecoverEndsTheGame) {
    // With no opens left, the full-screen attempt and the return to the window both fail.
    opensLeft = 0;
    setVideoModeOpener(flakyOpener);
    options.fullscreen = 1;
    EXPECT_EQ(setVideoMode(), -2);
    EXPECT_EQ(game.screen, nullptr);
    EXPECT_EQ(game.quitRequested, 1);
    // Drawing without a screen does nothing rather than crash.
    clearScreen();
    presentScreen();
    EXPECT_EQ(blitRect(game.screen, 0, 0, 1, 1, 0, 0, game.screen), 0);
}

TEST_F(Video, MagentaIsTransparent) {
    // Each channel is 0 or 255, so the colours can be compared exactly even on a 16-bit screen.
    writeBmp("pic.bmp", 4, 4, [](int x, int) { return x < 2 ? 0xff00ffu : 0xff0000u; });
    SDL_Surface* s = loadBitmap("pic.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format->BitsPerPixel, game.screen->format->BitsPerPixel);
    fillScreen(0x0000ff);
    EXPECT_EQ(blitRect(s, 0, 0, 4, 4, 10, 10, game.screen), 0);
    EXPECT_EQ(pixel(10, 10), 0x0000ffu);  // blue shows through
    EXPECT_EQ(pixel(12, 10), 0xff0000u);
    EXPECT_EQ(pixel(14, 10), 0x0000ffu);  // outside the rectangle
    // A surface from loadBitmap belongs to the caller; freeBitmaps looks after the table's
    // entries.
    SDL_FreeSurface(s);
}

TEST_F(Video, UnreadableBitmapsGiveNone) {
    writeFile("empty.bmp", "");
    // The literal is turned into a std::string, which ends at the zero byte, so the file holds 3
    // bytes: B, M and 0x10.
    writeFile("short.bmp", "BM\x10\x00");
    writeBmp("ok.bmp", 8, 8, [](int, int) { return 0u; });
    std::string whole = readFile("ok.bmp");
    // Half of 246 bytes is 123: the 54 header bytes are whole, but the pixels stop within the
    // third of eight rows.
    writeFile("cut.bmp", whole.substr(0, whole.size() / 2));
    testing::internal::CaptureStderr();
    for (const char* p : {"missing.bmp", "empty.bmp", "short.bmp", "cut.bmp"})
        EXPECT_EQ(loadBitmap(p), nullptr) << p;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't load missing.bmp: "), std::string::npos);
    EXPECT_NE(err.find("Couldn't load empty.bmp: "), std::string::npos);
    EXPECT_EQ(blitRect(nullptr, 0, 0, 8, 8, 0, 0, game.screen), 0);
}

TEST_F(Video, BitmapTableLoadsEachNameOnce) {
    writeBmp("a.bmp", 8, 4, [](int, int) { return 0u; });
    writeBmp("A.bmp", 8, 4, [](int, int) { return 0u; });
    int32_t first = findOrLoadBitmap("a.bmp");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(findOrLoadBitmap("a.bmp"), first);
    EXPECT_EQ(bitmapTable.count, 1);
    EXPECT_EQ(findOrLoadBitmap("A.bmp"), 1);  // case matters
    EXPECT_EQ(bitmapTable.entries[1].width, 8);
    EXPECT_EQ(bitmapTable.entries[1].height, 4);

    testing::internal::CaptureStderr();
    EXPECT_EQ(findOrLoadBitmap("gone.bmp"), 2);  // kept as an empty entry
    EXPECT_EQ(bitmapSurface(2), nullptr);
    for (int i = 3; i < BITMAP_MAX; i++) EXPECT_EQ(findOrLoadBitmap(("n" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(findOrLoadBitmap("one-too-many.bmp"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bitmapTable.count, BITMAP_MAX);
}

// A 24-bit BMP with the 12-byte OS/2 header, whose sizes are unsigned.
static std::string os2Bitmap(int w, int h, int rowsHeld) {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const int row = (w * 3 + 3) / 4 * 4;
    // The pixels begin after 14 bytes of file header and 12 of picture header. Passing fewer rows
    // than h makes a file that promises more than it holds.
    std::string b(26 + row * rowsHeld, '\0');
    auto put16 = [&b](size_t at, int v) {
        b[at] = char(v & 255);
        b[at + 1] = char((v >> 8) & 255);
    };
    b[0] = 'B';
    b[1] = 'M';
    put16(2, int(b.size()) & 0xffff);
    put16(10, 26);
    put16(14, 12);
    put16(18, w);
    put16(20, h);
    put16(22, 1);
    put16(24, 24);
    // A pixel is stored as blue, green, red, hence the offset 2.
    for (int y = 0; y < rowsHeld; y++)
        for (int x = 0; x < w; x++) b[26 + y * row + x * 3 + 2] = char(0xff);  // red
    return b;
}

TEST_F(Video, OldHeaderSizesAreUnsigned) {
    writeFile("os2.bmp", os2Bitmap(4, 2, 2));
    SDL_Surface* s = loadBitmap("os2.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 4);
    EXPECT_EQ(s->h, 2);
    EXPECT_EQ(readPixel(s, 1, 1), 0xff0000u);
    SDL_FreeSurface(s);
    // Height 0xffff is 65535 rows, not one stored top-down: the file holds one
    // row, so it is refused before the decoder allocates for 65535.
    writeFile("tall.bmp", os2Bitmap(4000, 0xffff, 1));
    // At 12000 bytes a row, 65535 rows would take about 786 million bytes.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadBitmap("tall.bmp"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Couldn't load tall.bmp: damaged or unsupported BMP header\n");
}

TEST_F(Video, FreeBitmapsKeepsTheCountAndTheNames) {
    writeBmp("a.bmp", 8, 4, [](int, int) { return 0u; });
    writeBmp("b.bmp", 8, 4, [](int, int) { return 0u; });
    EXPECT_EQ(findOrLoadBitmap("a.bmp"), 0);
    EXPECT_EQ(findOrLoadBitmap("b.bmp"), 1);
    // Entries keep their index and name and lose just the surface, so an index handed out earlier
    // still means the same bitmap.
    freeBitmaps();
    EXPECT_EQ(bitmapTable.count, 2);
    EXPECT_STREQ(bitmapTable.entries[1].name, "b.bmp");
    EXPECT_EQ(bitmapSurface(0), nullptr);
    EXPECT_EQ(bitmapSurface(1), nullptr);
    resetBitmapTable();  // a new run begins empty
    EXPECT_EQ(bitmapTable.count, 0);
    // Index 0 instead of the earlier 1 shows that the old names are gone.
    EXPECT_EQ(findOrLoadBitmap("b.bmp"), 0);
}
