// The window's own keys: the full-screen control and Alt+Plus / Alt+Minus
// for the window's size. Both are saved to game.cfg as they change.
#pragma once

struct SDL_KeyboardEvent;

// Once a frame, before drawing: the full-screen control switches between
// window and full screen.
void windowKeys();
// A key press: Alt+Plus / Alt+Minus (the keypad's too, and = for Plus
// without Shift) make the window a step larger or smaller.
void windowScaleKey(const SDL_KeyboardEvent& key);
