#include "gfx/fonts.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/gamestate.h"
#include "gfx/video.h"

static SDL_Surface* fonts[FONT_COUNT] = {nullptr, nullptr, nullptr};
static SDL_Surface* current = nullptr;
// fontInkRows per font, measured for the surface it names.
struct InkRows {
    const SDL_Surface* of = nullptr;
    int top = 4, bottom = 28;
};
static InkRows inkRows[FONT_COUNT];

static const char* const fontFiles[FONT_COUNT] = {"data/font/font.bmp", "data/font/font2.bmp",
                                                  "data/font/font3.bmp"};

void loadFonts() {
    for (int i = 0; i < FONT_COUNT; i++) fonts[i] = loadBitmap(fontFiles[i]);
    current = fonts[0];
}

// current points at one of these surfaces, so it is cleared with them; otherwise the next text
// call would read freed memory.
void freeFonts() {
    for (SDL_Surface*& f : fonts) {
        if (f) SDL_FreeSurface(f);
        f = nullptr;
    }
    current = nullptr;
}

void selectFont(int font) { current = fonts[(font == 2 || font == 3) ? font - 1 : 0]; }

SDL_Surface* currentFont() { return current; }

SDL_Surface* fontSurface(int font) { return font >= 1 && font <= FONT_COUNT ? fonts[font - 1] : nullptr; }

void fontInkRows(int font, int* top, int* bottom) {
    const int i = font == 2 || font == 3 ? font - 1 : 0;
    SDL_Surface* s = fonts[i];
    InkRows& r = inkRows[i];
    if (s && r.of != s) {
        r.of = s;
        int first = 32, last = -1;
        const Uint32 key = s->format->colorkey;
        static const char sample[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?'()-+/&%";
        for (const char* c = sample; *c; c++) {
            int gx, gy;
            glyphOrigin(static_cast<unsigned char>(*c), &gx, &gy);
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) {
                    if (gx + x >= s->w || gy + y >= s->h) continue;
                    if (y >= first && y <= last) break;
                    uint32_t rgb = readPixel(s, gx + x, gy + y);
                    Uint32 raw = SDL_MapRGB(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
                    if ((s->flags & SDL_SRCCOLORKEY) && raw == key) continue;
                    if (y < first) first = y;
                    if (y > last) last = y;
                }
        }
        if (last >= first) {
            r.top = first;
            r.bottom = last;
        } else {
            r.top = 4;
            r.bottom = 28;
        }
    }
    if (!s) r = InkRows();
    *top = r.top;
    *bottom = r.bottom;
}

// The pictures start at byte 32, the space. 'A' is 65, so g is 33, column 1 of row 2, at (32, 64).
// Bytes below 32 wrap to the far end: 10 gives 234, column 10 of row 14.
void glyphOrigin(unsigned char byte, int* gx, int* gy) {
    unsigned g = static_cast<unsigned char>(byte - 32);
    *gx = 32 * static_cast<int>(g % 16);
    *gy = 32 * static_cast<int>(g / 16);
}

// The text spans 9.28 radians, about one and a half waves, and a glyph repeats its motion after
// about 1005 clock units. n is a divisor and must not be 0.
int wavyGlyphY(int i, int n, int y, int amplitude, int32_t clock) {
    // Single-precision phase, double-precision sine, truncated toward zero.
    float phase = i * 9.28f / n + clock * 0.00625f;
    return static_cast<int>(std::sin(static_cast<double>(phase)) * amplitude + y);
}

// Bounded formatting: longer text is cut at TEXT_MAX. The length, or -1.
static int formatText(char* text, size_t size, const char* format, va_list ap) {
    if (std::vsnprintf(text, size, format, ap) < 0) return -1;
    // vsnprintf returns the length of the uncut text, which can exceed the buffer, so the stored
    // text is measured instead.
    return static_cast<int>(std::strlen(text));
}

static void drawGlyph(unsigned char byte, int x, int y) {
    int gx, gy;
    glyphOrigin(byte, &gx, &gy);
    blitRect(current, gx, gy, 32, 32, x, y, game.screen);
}

void drawText(int x, int y, const char* format, ...) {
    if (!current || !format) return;
    char text[TEXT_MAX + 1];
    va_list ap;
    va_start(ap, format);
    int n = formatText(text, sizeof text, format, ap);
    va_end(ap);
    if (n < 0) return;
    for (int i = 0; i < n; i++) drawGlyph(static_cast<unsigned char>(text[i]), x + 16 * i, y);
}

void drawWavyText(int x, int y, int amplitude, const char* format, ...) {
    if (!current || !format) return;
    char text[TEXT_MAX + 1];
    va_list ap;
    va_start(ap, format);
    int n = formatText(text, sizeof text, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (n == 0) return;
    for (int i = 0; i < n; i++)
        drawGlyph(static_cast<unsigned char>(text[i]), x + 16 * i, wavyGlyphY(i, n, y, amplitude, gameClock));
}
