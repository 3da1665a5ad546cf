#include "core/presses.h"

#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"

namespace {

constexpr int MAX_PRESSES = 64;  // more in one poll are dropped
Press presses[MAX_PRESSES];
int count = 0;

bool take(Press::Kind kind, int code) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (presses[i].kind == kind && presses[i].code == code) found = true;
        else presses[kept++] = presses[i];
    }
    count = kept;
    return found;
}

bool pending(Press::Kind kind, int code) {
    for (int i = 0; i < count; i++)
        if (presses[i].kind == kind && presses[i].code == code) return true;
    return false;
}

}  // namespace

void beginPresses() { count = 0; }

void notePress(Press::Kind kind, int code) {
    if (count < MAX_PRESSES) presses[count++] = Press{kind, static_cast<int16_t>(code)};
}

int pendingPresses() { return count; }

bool keyPressPending(int sym) { return pending(Press::Key, sym); }

bool takeKeyPress(int sym) {
    if (!take(Press::Key, sym)) return false;
    if (sym >= 0 && sym < KEY_COUNT) keyState[sym] = 0;
    return true;
}

bool takeClick() {
    if (!take(Press::Click, 0)) return false;
    game.mouseButton = 0;
    return true;
}

bool takeControl(int action) {
    if (action < 0 || action >= CONTROL_COUNT || !controlHeld(action)) return false;
    const KeyBinding& b = options.controls.keys[action];
    bool pressed = pending(Press::Pad, action) || (b.sym > 0 && pending(Press::Key, b.sym));
    if (b.mods & MOD_CTRL) pressed = pressed || pending(Press::Key, KEY_LCTRL);
    if (b.mods & MOD_ALT) pressed = pressed || pending(Press::Key, KEY_LALT) || pending(Press::Key, KEY_RALT);
    if (!pressed) return false;
    take(Press::Pad, action);
    if (b.sym > 0) take(Press::Key, b.sym);
    clearControl(action);
    return true;
}

void useActivation() {
    take(Press::Key, KEY_RETURN);
    take(Press::Key, KEY_ESCAPE);
    take(Press::Click, 0);
    keyState[KEY_RETURN] = 0;
    keyState[KEY_ESCAPE] = 0;
    game.mouseButton = 0;
}

void useEveryPress() {
    count = 0;
    clearKeyState();
    game.mouseButton = 0;
}
