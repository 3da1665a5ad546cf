// Gamepad layouts: the buttons each family of pads uses for choosing, going
// back, the in-game menu and rewind, picked by the name the pad reports
// (Xbox-style, PlayStation-style, Nintendo-style, or the generic layout for
// a pad the table does not know), and the buttons the player chose in
// CONTROLS (game.cfg's PAD_BUTTON lines), which win over the layout.
// Headless: the menus show and change them.
#pragma once

struct PadLayout {
    const char* family;           // "XBOX", "PLAYSTATION", "NINTENDO", "GENERIC"
    int choose[2], back[2];       // Enter and Escape in menus (-1: none)
    int menu, rewind;             // the in-game menu, rewind
    const char* buttonNames[11];  // by button number; null past the named
};

// The layout for a pad of that name (case does not matter; null or an
// unknown name: the generic one).
const PadLayout& padLayoutFor(const char* name);
// The layout in use: that of the pad opened, or the one set for tests.
const PadLayout& currentPadLayout();
void usePadLayout(const char* padName);
// "A", "CROSS", "BUTTON 12"...
const char* padButtonName(int button);

// The button that stands for an action now (-1: none).
int padButtonFor(int action);
// Gives `action` that button; an action that had it gets the old button of
// `action`, so both stay reachable. Returns that action or -1.
int assignPadButton(int action, int button);
