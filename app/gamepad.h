// The first gamepad SDL finds, read as keys: the D-pad (a hat), or the left
// stick, for the arrows; the south button (0) or Start (7) for Enter; the
// east button (1) or Back (6) for Escape. Button numbers are those of the
// common Linux layout. Without a pad nothing changes; SDL 1.2 sees only pads
// plugged in at start.
#pragma once

union SDL_Event;

// Opens the first joystick, when there is one. 1 opened, 0 none.
int openGamepad();
void closeGamepad();

// Feeds a joystick event of the first pad through `press`/`release` as the
// keys it stands for; true when the event was a joystick event (used or not).
bool gamepadEvent(const SDL_Event& event, void (*press)(int sym), void (*release)(int sym));
// Forgets what the pad held (a fresh start).
void resetGamepad();
