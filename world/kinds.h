// Facts the kind table gives beyond the class and the characters.
#pragma once
#include <cstdint>

// How the game screen draws a kind's Cell.
enum class KindDrawing : int8_t {
    Plain,        // at the object, in the object's frame
    ByDirection,  // first frame at rest, the animation backwards while moving left
    Raised,       // one cell higher, so the picture also covers the cell above
};

// Plain for a kind the table does not list.
KindDrawing kindDrawing(int kind);
