// KeyState: one flag per SDL 1.2 key symbol, 1 while held. Readers clear a flag
// to consume a press. The symbol values are SDL 1.2's, spelled out here so that
// the headless world needs no SDL header.
#pragma once
#include <cstdint>

constexpr int KEY_COUNT = 323;
extern uint8_t keyState[KEY_COUNT];

enum KeySym : int {
    KEY_BACKSPACE = 8,
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_L = 108,
    KEY_N = 110,
    KEY_S = 115,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    KEY_F4 = 285,
    KEY_F10 = 291,
    KEY_LCTRL = 306,
    KEY_RALT = 307,
    KEY_LALT = 308,
};

void clearKeyState();
