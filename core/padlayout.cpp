#include "core/padlayout.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/controls.h"
#include "core/gamestate.h"
#include "core/language.h"

namespace {

// Button numbers as Linux reports them: south, east, north, west, then the
// shoulders, triggers, select, start, home.
const PadLayout layouts[] = {
    {"XBOX", {0, -1}, {1, 6}, 7, 4, {"A", "B", "X", "Y", "LB", "RB", "BACK", "START", "GUIDE", "LS", "RS"}},
    // Confirm is on the east button, back on the south one.
    {"NINTENDO", {1, -1}, {0, 8}, 9, 4, {"B", "A", "X", "Y", "L", "R", "ZL", "ZR", "MINUS", "PLUS", "HOME"}},
    {"PLAYSTATION",
     {0, -1},
     {1, 8},
     9,
     4,
     {"CROSS", "CIRCLE", "TRIANGLE", "SQUARE", "L1", "R1", "L2", "R2", "SHARE", "OPTIONS", "PS"}},
    // As the game always read pads: south or 7 choose, east or 6 go back.
    {"GENERIC", {0, 7}, {1, 6}, 9, 4, {}},
};
const PadLayout& generic = layouts[3];

// Words in a pad's name that tell its family, first match wins (an
// "Xbox Wireless Controller" is no PlayStation pad).
struct Hint {
    const char* word;
    int layout;
};
const Hint hints[] = {
    {"xbox", 0},
    {"x-box", 0},
    {"xinput", 0},
    {"microsoft", 0},
    {"nintendo", 1},
    {"pro controller", 1},
    {"joy-con", 1},
    {"switch", 1},
    {"sony", 2},
    {"playstation", 2},
    {"dualshock", 2},
    {"dualsense", 2},
    {"wireless controller", 2},
};

const PadLayout* layout = &generic;

int layoutButton(int action) {
    if (action == CONTROL_MENU) return layout->menu;
    if (action == CONTROL_REWIND) return layout->rewind;
    return -1;
}

bool contains(const char* name, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = name; *p; p++) {
        size_t i = 0;
        while (i < n && p[i] && std::tolower(static_cast<unsigned char>(p[i])) == word[i]) i++;
        if (i == n) return true;
    }
    return false;
}

}  // namespace

const PadLayout& padLayoutFor(const char* name) {
    if (name)
        for (const Hint& h : hints)
            if (contains(name, h.word)) return layouts[h.layout];
    return generic;
}

const PadLayout& currentPadLayout() { return *layout; }
void usePadLayout(const char* padName) { layout = &padLayoutFor(padName); }

const char* padButtonName(int button) {
    static char text[16];
    if (button >= 0 && button < 11 && layout->buttonNames[button]) return layout->buttonNames[button];
    std::snprintf(text, sizeof text, tr("BUTTON %d"), button);
    return text;
}

int padButtonFor(int action) {
    if (action < 0 || action >= CONTROL_COUNT) return -1;
    const int8_t own = options.controls.padButton[action];
    if (own == PAD_NONE) return -1;
    if (own >= 0) return own;
    // The layout's button, unless the player gave it to another action.
    const int b = layoutButton(action);
    for (int a = 0; a < CONTROL_COUNT && b >= 0; a++)
        if (a != action && options.controls.padButton[a] == b) return -1;
    return b;
}

int assignPadButton(int action, int button) {
    if (action < 0 || action >= CONTROL_COUNT || button < 0 || button >= PAD_BUTTONS) return -1;
    const int old = padButtonFor(action);
    int other = -1;
    for (int a = 0; a < CONTROL_COUNT; a++)
        if (a != action && padButtonFor(a) == button) other = a;
    options.controls.padButton[action] = static_cast<int8_t>(button);
    if (other >= 0) options.controls.padButton[other] = old >= 0 ? static_cast<int8_t>(old) : PAD_NONE;
    return other;
}
