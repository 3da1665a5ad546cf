// Drawing of Cells (the table itself is core/celltable.h, headless) and the
// reader of the cell sheet.
#pragma once
#include "core/celltable.h"

// Reads the sheet into cellTable, after resetting it. 0, or -1 when the
// sheet cannot be opened (every Cell then draws nothing).
int loadCellSheet(const char* path);
// Draws `cell` with its top-left at (x, y) on game.screen in the given frame
// (-1: its current frame). A frame entry of 0 draws the Cell itself.
void drawCell(const Cell& cell, int x, int y, int frame);
// Copies the Cell's own rectangle, ignoring its animation.
void blitCell(const Cell& cell, int x, int y);
// cellTable[n], or null when n is outside 0..349.
const Cell* cellAt(int n);
