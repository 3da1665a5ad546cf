#include "app/gamepad.h"

#include <SDL/SDL.h>

#include <cstdio>

#include "core/keys.h"

namespace {

SDL_Joystick* pad = nullptr;

// Each key the pad can hold, with the sources now holding it: a key goes
// down when its first source does and up when its last one lets go, so the
// D-pad and the stick do not undo each other.
enum Source : unsigned { HAT = 1, STICK = 2, BUTTON_A = 4, BUTTON_B = 8 };
struct PadKey {
    int sym;
    unsigned sources;
};
PadKey padKeys[] = {{KEY_UP, 0}, {KEY_DOWN, 0}, {KEY_LEFT, 0}, {KEY_RIGHT, 0}, {KEY_RETURN, 0}, {KEY_ESCAPE, 0}};
enum { UP, DOWN, LEFT, RIGHT, ENTER, ESCAPE };

// Stick travel (of 32767) that counts as a push, and the lower point where
// it lets go again, so a stick resting near the edge does not flicker.
constexpr int STICK_ON = 16000;
constexpr int STICK_OFF = 8000;

void set(int key, unsigned source, bool on, void (*press)(int), void (*release)(int)) {
    PadKey& k = padKeys[key];
    unsigned before = k.sources;
    k.sources = on ? (k.sources | source) : (k.sources & ~source);
    if (!before && k.sources) press(k.sym);
    if (before && !k.sources) release(k.sym);
}

// One stick axis: negative and positive key.
void axis(int value, int minus, int plus, void (*press)(int), void (*release)(int)) {
    bool wasMinus = padKeys[minus].sources & STICK, wasPlus = padKeys[plus].sources & STICK;
    bool nowMinus = value <= -STICK_ON || (wasMinus && value <= -STICK_OFF);
    bool nowPlus = value >= STICK_ON || (wasPlus && value >= STICK_OFF);
    set(minus, STICK, nowMinus, press, release);
    set(plus, STICK, nowPlus, press, release);
}

}  // namespace

int openGamepad() {
    closeGamepad();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return 0;
    if (SDL_NumJoysticks() < 1) return 0;
    pad = SDL_JoystickOpen(0);
    if (!pad) return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    printf("Gamepad: %s\n", SDL_JoystickName(0) ? SDL_JoystickName(0) : "(no name)");
    return 1;
}

void closeGamepad() {
    if (pad) SDL_JoystickClose(pad);
    pad = nullptr;
    resetGamepad();
}

void resetGamepad() {
    for (PadKey& k : padKeys) k.sources = 0;
}

bool gamepadEvent(const SDL_Event& e, void (*press)(int), void (*release)(int)) {
    switch (e.type) {
    case SDL_JOYHATMOTION:
        if (e.jhat.which != 0 || e.jhat.hat != 0) return true;
        set(UP, HAT, e.jhat.value & SDL_HAT_UP, press, release);
        set(DOWN, HAT, e.jhat.value & SDL_HAT_DOWN, press, release);
        set(LEFT, HAT, e.jhat.value & SDL_HAT_LEFT, press, release);
        set(RIGHT, HAT, e.jhat.value & SDL_HAT_RIGHT, press, release);
        return true;
    case SDL_JOYAXISMOTION:
        if (e.jaxis.which != 0) return true;
        if (e.jaxis.axis == 0) axis(e.jaxis.value, LEFT, RIGHT, press, release);
        if (e.jaxis.axis == 1) axis(e.jaxis.value, UP, DOWN, press, release);
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        if (e.jbutton.which != 0) return true;
        const bool on = e.type == SDL_JOYBUTTONDOWN;
        // South and Start are one source each, so either may let go first.
        switch (e.jbutton.button) {
        case 0: set(ENTER, BUTTON_A, on, press, release); break;
        case 7: set(ENTER, BUTTON_B, on, press, release); break;
        case 1: set(ESCAPE, BUTTON_A, on, press, release); break;
        case 6: set(ESCAPE, BUTTON_B, on, press, release); break;
        default: break;
        }
        return true;
    }
    case SDL_JOYBALLMOTION:
        return true;
    default:
        return false;
    }
}
