// The first gamepad SDL finds, read as pad keys: the D-pad (a hat) or the
// left stick for the four directions, its buttons as core/padlayout.h says.
// Without a pad nothing changes; SDL 1.2 sees only pads plugged in at start.
#pragma once
#include "core/controls.h"
#include "core/padlayout.h"

union SDL_Event;

// What the pad holds, before input turns it into keys: the directions,
// choose and back in menus, then one per ControlAction.
enum PadKey : int { PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_CHOOSE, PAD_BACK, PAD_ACTION };
// PAD_ACTION + a ControlAction.
constexpr int PAD_KEY_COUNT = PAD_ACTION + CONTROL_COUNT;

// Opens the first joystick, when there is one. 1 opened, 0 none.
int openGamepad();
void closeGamepad();

// Feeds a joystick event of the first pad through `press`/`release` as the
// pad keys it stands for; true when the event was a joystick event (used or
// not). A button pressed while `capture` is set goes there instead (the
// CONTROLS menu waiting for one), and is not pressed.
bool gamepadEvent(const SDL_Event& event, void (*press)(int padKey), void (*release)(int padKey),
                  void (*capture)(int button) = nullptr);
// Forgets what the pad held (a fresh start).
void resetGamepad();
