// The player's controls: which key (with Left Ctrl or Alt, or alone) and
// which pad button stand for each action. Headless: the key names are SDL
// 1.2's, spelled out here, so game.cfg can be read and written without SDL.
// The world never sees these: the game turns the held direction controls
// into StepKeys, so key scripts, tapes and solutions mean the same under any
// mapping.
#pragma once
#include <cstdint>
#include <string>

enum ControlAction : int {
    CONTROL_UP,
    CONTROL_DOWN,
    CONTROL_LEFT,
    CONTROL_RIGHT,
    CONTROL_MENU,
    CONTROL_QUICK_SAVE,
    CONTROL_QUICK_LOAD,
    CONTROL_REWIND,
    CONTROL_RESTART,
    CONTROL_FULL_SCREEN,
    CONTROL_QUIT,
    CONTROL_COUNT
};

// Modifiers a binding asks for: Left Ctrl (the only Ctrl the game has ever
// read), and either Alt.
enum : uint8_t { MOD_CTRL = 1, MOD_ALT = 2 };

struct KeyBinding {
    int16_t sym = 0;  // 0: no key
    uint8_t mods = 0;
    bool operator==(const KeyBinding& o) const { return sym == o.sym && mods == o.mods; }
    bool operator!=(const KeyBinding& o) const { return !(*this == o); }
};

// The word of game.cfg's CONTROL lines ("QUICK_SAVE"), or null.
const char* controlWord(int action);
// -1 for a word no action has.
int controlFromWord(const char* word);

// The bindings the game has always had.
KeyBinding defaultBinding(int action);

// SDL 1.2's name of a key symbol ("left ctrl", "d", "[+]"); null for a
// number SDL has no name for.
const char* keyName(int sym);
// The symbol of a name, 0 when none has it.
int keyFromName(const char* name);
// "ctrl+s", "alt+return", "f10"; "none" for no key.
std::string bindingName(const KeyBinding& b);
// Reads bindingName's form; false (and `out` unchanged) for anything else.
bool parseBinding(const char* text, KeyBinding* out);
// Upper case for the menus: "LEFT CTRL+S"... but "CTRL+S", "NONE".
std::string bindingLabel(const KeyBinding& b);

// The key table and the pad say the action is held.
bool controlHeld(int action);
// Consumes a press: the key's flag and the pad's.
void clearControl(int action);
// Set by the pad for the actions it holds (the menu, rewind, any the
// player gave a button).
extern uint8_t padHeld[CONTROL_COUNT];

constexpr int8_t PAD_LAYOUT = -1;
constexpr int8_t PAD_NONE = -2;
constexpr int PAD_BUTTONS = 32;  // the buttons a binding may name

// Every action's key and pad button, as game.cfg keeps them.
struct Controls {
    KeyBinding keys[CONTROL_COUNT];
    // -1: the pad layout's own choice; PAD_NONE: no button.
    int8_t padButton[CONTROL_COUNT];
    Controls();
};

// Gives `action` the binding b. An action that held b already takes the
// action's old binding instead, so both stay reachable; returns that
// action, or -1 when b was free.
int assignBinding(Controls& c, int action, const KeyBinding& b);

// CONTROLS waiting for a key or pad button for one action. The menu sets
// `action`; input takes the next key (Escape: `finished` 2, nothing changes)
// or button, assigns it (`finished` 1, `swappedWith` the action that got
// the old one, or -1) and sets `action` back to -1.
struct ControlCapture {
    int action = -1;
    int finished = 0;
    int swappedWith = -1;
};
extern ControlCapture controlCapture;
