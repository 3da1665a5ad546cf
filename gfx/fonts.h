// Three bitmap fonts of 32x32 glyphs, 16 to a row; glyph i of a text sits
// 16 px right of the one before. One font is current at a time.
#pragma once
#include <cstdint>

struct SDL_Surface;

constexpr int FONT_COUNT = 3;
constexpr int TEXT_MAX = 255;  // longer text is cut

void loadFonts();           // fonts 1, 2, 3; font 1 current
void freeFonts();           // current font: none
void selectFont(int font);  // 2 or 3; anything else is font 1
SDL_Surface* currentFont();
SDL_Surface* fontSurface(int font);  // 1..3, null when missing

void drawText(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Each glyph bobs on a sine wave that travels with the GameClock.
void drawWavyText(int x, int y, int amplitude, const char* format, ...) __attribute__((format(printf, 4, 5)));

// The rows of a 32-pixel glyph cell that letters, digits and punctuation of
// `font` (1..3) ink, measured in its picture once per loaded font: text set
// `bottom - top + 1` apart or more never touches. Rows 4..28 without a font.
void fontInkRows(int font, int* top, int* bottom);
// Where glyph i of a text comes from in the font picture.
void glyphOrigin(unsigned char byte, int* gx, int* gy);
// The y of glyph i of an n-glyph wavy text at the given clock.
int wavyGlyphY(int i, int n, int y, int amplitude, int32_t clock);
