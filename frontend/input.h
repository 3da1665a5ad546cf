// Per-frame input: drains the event queue into keyState and the mouse state
// of game, and notes each press for the frame's layers to take
// (core/presses.h). Nothing else reacts to single events.
//
// keyState tells which keys count as held. It follows the keys, with two
// exceptions so that no tap is lost:
// - a key (or the left button) pressed and released before a frame saw it
//   stays held for one frame; an arrow key in play stays held until one
//   simulation step has seen it;
// - an arrow key pressed and released while the player is moving stays held
//   until that move ends, so the player acts on it then. Only the latest such
//   tap is kept, and it counts only while no other arrow key is held.
#pragma once

union SDL_Event;

void pollInput();
// The effect of one event (pollInput applies them in queue order, between
// letting go of the taps already seen and the end of the poll).
void applyInputEvent(const SDL_Event& event);
// Forgets every key and button (a fresh start of the game).
void resetInput();

// What only the program around the input knows (the game's menus): whether
// the menu a key capture waits in is still the head one, what losing the
// window's focus in play does besides forgetting the keys, and where the
// pointer rested when the window opened under it (no hover from that).
// Unset, a capture is dropped and the rest does nothing more.
struct InputHooks {
    bool (*captureMenuOpen)() = nullptr;
    void (*focusLostInPlay)() = nullptr;
    void (*pointerFirstSeen)(int x, int y) = nullptr;
};
void setInputHooks(const InputHooks& hooks);
