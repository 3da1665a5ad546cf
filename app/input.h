// Per-frame input: drains the event queue into keyState and the mouse state
// of game. Nothing else reacts to single events.
#pragma once

union SDL_Event;

void pollInput();
// The effect of one event (pollInput applies them in queue order).
void applyInputEvent(const SDL_Event& event);
