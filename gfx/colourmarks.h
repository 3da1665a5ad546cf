// Colour cues: with the option on, each crystal kind and each red or green
// object carries a small mark of its own shape, white with a black rim, so
// no two of them differ by hue alone and none fades into the soil for a
// player who cannot tell red from green.
#pragma once

// The mark's shape for a cell (an object kind or a monster's picture): -1
// for a cell without one.
int colourMarkShape(int cell);
// Draws the mark of `cell` on the cell whose top-left pixel is (x, y).
void drawColourMark(int cell, int x, int y);
