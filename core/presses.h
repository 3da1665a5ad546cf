// The presses a frame acts on: every key press, left click and pad action
// that came in the last input poll, in order. The layers of a frame take the
// ones they act on; taking a press uses it up: it is gone for the layers
// after, and its key (or button) reads as not held until it is pressed
// again, so one press acts once. A poll starts a new frame's presses.
#pragma once
#include <cstdint>

struct Press {
    enum Kind : uint8_t { Key, Click, Pad };
    Kind kind = Key;
    int16_t code = 0;  // the key symbol, or the pad's action
};

// Input: a new poll, and each press it brings.
void beginPresses();
void notePress(Press::Kind kind, int code);

// True when the key was pressed; takes the press.
bool takeKeyPress(int sym);
// True when the key was pressed; leaves the press (and the key held).
bool keyPressPending(int sym);
// True when the left button was pressed; takes the click.
bool takeClick();
// True when the control is held and its key, one of its modifiers or its
// pad button was pressed; takes those presses and uses the control up.
bool takeControl(int action);
// Uses up Enter, Escape and the left button (a menu opening: a press meant
// for what was there before does not choose in it).
void useActivation();
// Uses up every press and every key and button held (a press that ended
// something does nothing else).
void useEveryPress();
// Whether a press is waiting (tests and the watch).
int pendingPresses();
