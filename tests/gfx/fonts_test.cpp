#include <cmath>
#include <string>

#include "tests/gfx/gfxfixture.h"

// A font whose every glyph has a white left column 2 px wide (the rest
// transparent), so each drawn glyph leaves a mark at its own x.
class Fonts : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto marks = [](int x, int) { return x % 32 < 2 ? 0xffffffu : 0xff00ffu; };
        writeBmp("data/font/font.bmp", 512, 512, marks);
        writeBmp("data/font/font2.bmp", 512, 512, marks);
        loadFonts();  // font 3 is missing
        clearScreen();
    }
    bool marked(int x, int y) { return pixel(x, y) == 0xffffffu; }
};

TEST_F(Fonts, GlyphsSitSixteenPixelsApart) {
    drawText(5, 5, "FPS: %d", 60);
    for (int i = 0; i < 7; i++) EXPECT_TRUE(marked(5 + 16 * i, 5)) << i;
    EXPECT_FALSE(marked(5 + 16 * 7, 5));
    EXPECT_FALSE(marked(4, 5));
    EXPECT_FALSE(marked(5, 4));
}

TEST_F(Fonts, TextIsCutAt255Characters) {
    std::string text(300, 'x');
    // Starting far to the left, glyph 250 lands at x 0.
    drawText(-16 * 250, 0, "%s", text.c_str());
    EXPECT_TRUE(marked(16 * 4, 0));       // glyph 254, the 255th
    EXPECT_FALSE(marked(16 * 5, 0));      // glyph 255 is cut
    drawText(0, 100, "100%% %s", "50%");  // arguments are never formats
    for (int i = 0; i < 8; i++) EXPECT_TRUE(marked(16 * i, 100)) << i;
    EXPECT_FALSE(marked(16 * 8, 100));
}

TEST_F(Fonts, GlyphOrigins) {
    struct {
        unsigned char byte;
        int x, y;
    } cases[] = {{' ', 0, 0},     {'!', 32, 0},   {'A', 32, 64}, {'0', 0, 32},
                 {200, 256, 320}, {10, 320, 448}, {0, 0, 448}};
    for (auto& c : cases) {
        int gx, gy;
        glyphOrigin(c.byte, &gx, &gy);
        EXPECT_EQ(gx, c.x) << int(c.byte);
        EXPECT_EQ(gy, c.y) << int(c.byte);
    }
}

TEST_F(Fonts, SelectFont) {
    for (int f : {0, 1, 4, -1}) {
        selectFont(f);
        EXPECT_EQ(currentFont(), fontSurface(1)) << f;
    }
    selectFont(2);
    EXPECT_EQ(currentFont(), fontSurface(2));
    selectFont(3);  // missing: all text disappears
    EXPECT_EQ(currentFont(), nullptr);
    drawText(0, 0, "abc");
    EXPECT_FALSE(marked(0, 0));
    selectFont(1);
    freeFonts();
    EXPECT_EQ(currentFont(), nullptr);
    drawText(0, 0, "abc");
    drawWavyText(0, 0, 5, "abc");
    EXPECT_FALSE(marked(0, 0));
}

TEST_F(Fonts, WavyText) {
    // At GameClock 0 the first glyph sits exactly at y.
    EXPECT_EQ(wavyGlyphY(0, 10, 4, 5, 0), 4);
    // sin(4.64) * 10 = -9.97...: 90.02 truncates to 90.
    EXPECT_EQ(wavyGlyphY(1, 2, 100, 10, 0), 90);
    // Negative results truncate toward zero: -0.5 gives 0.
    EXPECT_EQ(wavyGlyphY(0, 1, 0, 1, 586), 0);  // sin(3.6625) = -0.498
    EXPECT_EQ(wavyGlyphY(0, 1, 0, 1, 754), 0);  // sin(4.7125), just above -1
    int low = 100, high = -100;
    for (int32_t clock = 0; clock < 2000; clock += 7)
        for (int i = 0; i < 8; i++) {
            int y = wavyGlyphY(i, 8, 4, 5, clock);
            low = std::min(low, y);
            high = std::max(high, y);
        }
    EXPECT_GE(low, -1);
    EXPECT_LE(low, 0);
    EXPECT_LE(high, 9);
    EXPECT_GE(high, 8);
    EXPECT_EQ(wavyGlyphY(3, 8, 4, 0, 1234), 4);  // amplitude 0: flat

    // Drawn: glyph i at x 16 i and its own wave height.
    gameClock = 300;
    drawWavyText(100, 200, 20, "abcd");
    for (int i = 0; i < 4; i++) EXPECT_TRUE(marked(100 + 16 * i, wavyGlyphY(i, 4, 200, 20, 300))) << i;
    gameClock = 0;
}
