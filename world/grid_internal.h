// Grid helpers shared by the world's own files.
#pragma once

struct LevelObject;

// Gives back the cell a moving object is leaving.
void releaseLeftCell(const LevelObject* o);
// Takes an object out of the grid wherever it stands and destroys it.
void takeOutObject(LevelObject* o);
// Empties a cell (destroying what stands there, unless it is `keep`).
void clearCell(int col, int row, const LevelObject* keep);
// Changes an object into another kind in place, stopping any move.
void retypeObject(LevelObject* o, int kind);
// replaceAt without the reserved-cell guard: for the piston, which puts its
// rod into the very cell the lifted object is leaving.
void replaceCell(int col, int row, int kind);
