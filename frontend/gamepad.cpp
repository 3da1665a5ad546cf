#include "frontend/gamepad.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>

#include "core/controls.h"
#include "core/gamestate.h"

namespace {

SDL_Joystick* pad = nullptr;

// Each pad key with the sources now holding it: a key goes down when its
// first source does and up when its last one lets go, so the D-pad and the
// stick (or two buttons of one key) do not undo each other.
enum Source : unsigned { HAT = 1, STICK = 2 };
uint64_t sources[PAD_KEY_COUNT];
uint64_t buttonSource(int button) { return uint64_t(4) << (button & 31); }

constexpr int STICK_ON = 16000;
constexpr int STICK_OFF = 8000;

void set(int key, uint64_t source, bool on, void (*press)(int), void (*release)(int)) {
    uint64_t before = sources[key];
    sources[key] = on ? (before | source) : (before & ~source);
    if (!before && sources[key]) press(key);
    if (before && !sources[key]) release(key);
}

void axis(int value, int minus, int plus, void (*press)(int), void (*release)(int)) {
    bool wasMinus = sources[minus] & STICK, wasPlus = sources[plus] & STICK;
    bool nowMinus = value <= -STICK_ON || (wasMinus && value <= -STICK_OFF);
    bool nowPlus = value >= STICK_ON || (wasPlus && value >= STICK_OFF);
    set(minus, STICK, nowMinus, press, release);
    set(plus, STICK, nowPlus, press, release);
}

// The pad key of a button: an action's own button first, then the layout.
int keyOfButton(int button) {
    for (int a = 0; a < CONTROL_COUNT; a++)
        if (padButtonFor(a) == button) return PAD_ACTION + a;
    for (int b : currentPadLayout().choose)
        if (b == button) return PAD_CHOOSE;
    for (int b : currentPadLayout().back)
        if (b == button) return PAD_BACK;
    return -1;
}

}  // namespace

int openGamepad() {
    closeGamepad();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return 0;
    if (SDL_NumJoysticks() < 1) return 0;
    pad = SDL_JoystickOpen(0);
    if (!pad) return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    const char* name = SDL_JoystickName(0);
    usePadLayout(name);
    printf("Gamepad: %s (%s layout)\n", name ? name : "(no name)", currentPadLayout().family);
    return 1;
}

void closeGamepad() {
    if (pad) SDL_JoystickClose(pad);
    pad = nullptr;
    resetGamepad();
}

void resetGamepad() {
    for (uint64_t& s : sources) s = 0;
    for (uint8_t& h : padHeld) h = 0;
}

bool gamepadEvent(const SDL_Event& e, void (*press)(int), void (*release)(int), void (*capture)(int)) {
    switch (e.type) {
    case SDL_JOYHATMOTION:
        if (e.jhat.which != 0 || e.jhat.hat != 0) return true;
        set(PAD_UP, HAT, e.jhat.value & SDL_HAT_UP, press, release);
        set(PAD_DOWN, HAT, e.jhat.value & SDL_HAT_DOWN, press, release);
        set(PAD_LEFT, HAT, e.jhat.value & SDL_HAT_LEFT, press, release);
        set(PAD_RIGHT, HAT, e.jhat.value & SDL_HAT_RIGHT, press, release);
        return true;
    case SDL_JOYAXISMOTION:
        if (e.jaxis.which != 0) return true;
        if (e.jaxis.axis == 0) axis(e.jaxis.value, PAD_LEFT, PAD_RIGHT, press, release);
        if (e.jaxis.axis == 1) axis(e.jaxis.value, PAD_UP, PAD_DOWN, press, release);
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        if (e.jbutton.which != 0) return true;
        const bool on = e.type == SDL_JOYBUTTONDOWN;
        const int button = e.jbutton.button;
        if (on && capture) {
            capture(button);
            return true;
        }
        // A button let go is let go from every key, so a mapping changed
        // while it was held leaves nothing stuck.
        if (!on) {
            for (int k = 0; k < PAD_KEY_COUNT; k++)
                if (sources[k] & buttonSource(button)) set(k, buttonSource(button), false, press, release);
            return true;
        }
        const int key = keyOfButton(button);
        if (key >= 0) set(key, buttonSource(button), true, press, release);
        return true;
    }
    case SDL_JOYBALLMOTION: return true;
    default: return false;
    }
}
