#include "gfx/colourmarks.h"

#include <SDL/SDL.h>

#include "core/gamestate.h"

namespace {

// 7×7 shapes, drawn at twice the size in the cell's top left corner.
const char* const shapes[][7] = {
    {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."},  // disc
    {"...#...", "..###..", "..###..", ".#####.", ".#####.", "#######", "#######"},  // triangle
    {"#######", "#######", "#######", "#######", "#######", "#######", "#######"},  // square
    {"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."},  // diamond
    {"##...##", "###.###", ".#####.", "..###..", ".#####.", "###.###", "##...##"},  // cross
    {"..###..", "..###..", "..###..", "..###..", ".......", "..###..", "..###.."},  // exclamation
    {"#######", "#######", ".......", ".......", ".......", "#######", "#######"},  // two bars
    {"##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##"},  // two posts
    {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."},  // dot
};

struct Marked {
    int cell, shape;
};
const Marked marked[] = {
    {70, 0},   // green crystal: disc
    {71, 1},   // red crystal: triangle
    {72, 2},   // blue crystal: square
    {88, 3},   // gold crystal: diamond
    {89, 4},   // violet crystal: cross
    {84, 5},   // red powder keg: exclamation
    {82, 6},   // green acid tank: bars
    {83, 7},   // green-stained chalk: posts
    {156, 8},  // the red jelly: dot
};

constexpr int SCALE = 2;
constexpr int INSET = 3;

bool inside(int shape, int r, int c) {
    return r >= 0 && r < 7 && c >= 0 && c < 7 && shapes[shape][r][c] == '#';
}

void dot(int x, int y, Uint32 colour) {
    SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), SCALE, SCALE};
    SDL_FillRect(game.screen, &r, colour);
}

}  // namespace

int colourMarkShape(int cell) {
    for (const Marked& m : marked)
        if (m.cell == cell) return m.shape;
    return -1;
}

void drawColourMark(int cell, int x, int y) {
    const int shape = colourMarkShape(cell);
    if (shape < 0 || !game.screen) return;
    const Uint32 white = SDL_MapRGB(game.screen->format, 255, 255, 255);
    const Uint32 black = SDL_MapRGB(game.screen->format, 0, 0, 0);
    // The rim: every pixel next to the shape, then the shape over it.
    for (int r = -1; r <= 7; r++)
        for (int c = -1; c <= 7; c++) {
            if (inside(shape, r, c)) continue;
            bool edge = false;
            for (int dr = -1; dr <= 1; dr++)
                for (int dc = -1; dc <= 1; dc++) edge |= inside(shape, r + dr, c + dc);
            if (edge) dot(x + INSET + SCALE * c, y + INSET + SCALE * r, black);
        }
    for (int r = 0; r < 7; r++)
        for (int c = 0; c < 7; c++)
            if (inside(shape, r, c)) dot(x + INSET + SCALE * c, y + INSET + SCALE * r, white);
}
