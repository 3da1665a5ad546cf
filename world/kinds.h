// Facts the kind table gives beyond the class and the characters.
#pragma once
#include <cstdint>
#include <vector>

// How the game screen draws a kind's Cell.
enum class KindDrawing : int8_t {
    Plain,        // at the object, in the object's frame
    ByDirection,  // first frame at rest, the animation backwards while moving left
    Raised,       // one cell higher, so the picture also covers the cell above
};

// Plain for a kind the table does not list.
KindDrawing kindDrawing(int kind);

// How long the timed change a kind stands for takes (a brittle wall
// crumbling, a piston extending), in ms; 0 for a kind that is no such change.
int kindChangeMs(int kind);
// What stays behind a teleported object: a Vanishing Cell for this long.
int teleportPuffMs();
// Counts toward the crystal target when collected.
bool kindIsGem(int kind);
// The kind a graphic set (1 or 2) draws in place of `kind`.
int remapKindForSet(int kind, int set);

// One meaning of a level-file byte: an object's kind, the player's start, a
// monster or nothing. In the order the editor's palette shows them.
struct GridGlyph {
    char ch;
    const char* name;
    const char* description;
};
const std::vector<GridGlyph>& gridGlyphs();
// A byte the table gives a meaning (the editor, lint); 0 too, as an empty cell.
bool knownGridChar(unsigned char c);
// The Cell that pictures a grid byte in graphic set `set` (the player's
// figure by `womanFigure`); -1 when the byte places nothing.
int gridCharPicture(unsigned char c, int set, bool womanFigure);
// The Cell that pictures a monster of this kind.
int monsterPicture(int monsterKind);
