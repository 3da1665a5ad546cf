#include "frontend/input.h"

#include <SDL/SDL.h>

#include <cstring>

#include "core/config.h"
#include "frontend/gamepad.h"
#include "frontend/window.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "core/presses.h"
#include "gfx/video.h"
#include "audio/sound.h"
#include "world/level.h"
#include "world/player.h"

namespace {

InputHooks hooks;

// The move a player is in: the cell it is heading for.
struct Move {
    bool moving = false;
    int32_t col = 0, row = 0;
    bool operator==(const Move& o) const { return moving == o.moving && col == o.col && row == o.row; }
};

uint8_t down[KEY_COUNT];      // what the keyboard really holds
uint8_t fresh[KEY_COUNT];     // pressed in the poll being drained
uint8_t heldOver[KEY_COUNT];  // released, but kept until it was seen
int32_t heldOverStep[KEY_COUNT];

// The direction controls' keys (the arrows, unless the player chose others).
int directionSym(int i) {
    static const int actions[4] = {CONTROL_UP, CONTROL_DOWN, CONTROL_RIGHT, CONTROL_LEFT};
    return options.controls.keys[actions[i]].sym;
}
int32_t pressStep[4];
Move pressMove[4];
// The arrow tapped during a move, held until the move ends.
int remembered = 0;
Move rememberedMove;

bool mouseDown = false, mouseFresh = false, mouseHeldOver = false;
bool pointerSeen = false;

int arrowIndex(int sym) {
    for (int i = 0; i < 4; i++)
        if (directionSym(i) == sym && sym > 0) return i;
    return -1;
}

// What each pad key pressed: a key symbol, or an action (PAD_ACTION + a)
// held in padHeld. Kept from press to release, so a menu opening between
// the two cannot leave a key stuck.
int padTarget[PAD_KEY_COUNT];
uint8_t padFresh[CONTROL_COUNT], padHeldOver[CONTROL_COUNT];

bool inPlay() { return game.currentLevel && game.player && !game.menuHead; }

int32_t stepTime() { return game.currentLevel ? game.currentLevel->lastStepTime : 0; }

Move currentMove() {
    Move m;
    if (!inPlay()) return m;
    const Player* p = game.player;
    m.moving = p->dx != 0 || p->dy != 0;
    m.col = p->col;
    m.row = p->row;
    return m;
}

void letGo(int sym) {
    if (!down[sym]) keyState[sym] = 0;
}

void forgetRemembered() {
    if (remembered) letGo(remembered);
    remembered = 0;
}

// Start of a poll: what the last frame (and, for arrows in play, a step) saw
// is let go.
void releaseSeenTaps() {
    bool play = inPlay();
    for (int k = 0; k < KEY_COUNT; k++) {
        if (!heldOver[k]) continue;
        if (play && arrowIndex(k) >= 0) {
            // A level's first tick only sets its step time; it runs no step.
            if (heldOverStep[k] == -1) heldOverStep[k] = stepTime();
            if (stepTime() == heldOverStep[k]) continue;
        }
        heldOver[k] = 0;
        letGo(k);
    }
    if (remembered && !(play && currentMove() == rememberedMove)) forgetRemembered();
    std::memset(fresh, 0, sizeof fresh);
    for (int a = 0; a < CONTROL_COUNT; a++) {
        if (padHeldOver[a]) padHeld[a] = 0;
        padHeldOver[a] = padFresh[a] = 0;
    }
    if (mouseHeldOver && !mouseDown) game.mouseButton = 0;
    mouseHeldOver = false;
    mouseFresh = false;
}

// A held arrow always wins over the remembered tap.
void maskRemembered() {
    if (!remembered) return;
    bool other = false;
    for (int i = 0; i < 4; i++) {
        const int sym = directionSym(i);
        if (sym > 0 && sym != remembered && down[sym]) other = true;
    }
    keyState[remembered] = other ? 0 : 1;
}

void keyPressed(int sym) {
    notePress(Press::Key, sym);
    down[sym] = 1;
    fresh[sym] = 1;
    heldOver[sym] = 0;
    keyState[sym] = 1;
    int a = arrowIndex(sym);
    if (a < 0) return;
    pressStep[a] = stepTime();
    pressMove[a] = currentMove();
    if (remembered == sym) remembered = 0;  // really held now
}

void keyReleased(int sym) {
    down[sym] = 0;
    int a = arrowIndex(sym);
    bool play = inPlay();
    if (a >= 0 && play) {
        Move now = currentMove();
        if (now.moving && pressMove[a] == now) {
            if (remembered != sym) forgetRemembered();
            remembered = sym;
            rememberedMove = now;
            return;
        }
        if (stepTime() == pressStep[a] || pressStep[a] == -1) {
            heldOver[sym] = 1;
            heldOverStep[sym] = stepTime();
            return;
        }
    } else if (fresh[sym]) {
        heldOver[sym] = 1;
        heldOverStep[sym] = stepTime();
        return;
    }
    keyState[sym] = 0;
}

void holdPadAction(int action, bool on) {
    if (on) {
        notePress(Press::Pad, action);
        padHeld[action] = 1;
        padFresh[action] = 1;
    } else if (padFresh[action]) {
        padHeldOver[action] = 1;  // pressed and let go before a frame saw it
    } else {
        padHeld[action] = 0;
    }
}

void padPressed(int key) {
    static const int arrows[4] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};
    static const int directions[4] = {CONTROL_UP, CONTROL_DOWN, CONTROL_LEFT, CONTROL_RIGHT};
    const bool menu = game.menuHead != nullptr;
    int target = -1;
    if (key >= PAD_UP && key <= PAD_RIGHT) {
        // Menus walk with the arrows; play with the direction's own key.
        const KeyBinding& b = options.controls.keys[directions[key]];
        target = !menu && b.sym > 0 && !b.mods ? b.sym : arrows[key];
    } else if (key == PAD_CHOOSE) {
        target = KEY_RETURN;
    } else if (key == PAD_BACK || key == PAD_ACTION + CONTROL_MENU) {
        target = menu ? KEY_ESCAPE : PAD_ACTION + CONTROL_MENU + KEY_COUNT;
    } else if (key >= PAD_ACTION && key < PAD_KEY_COUNT) {
        target = key + KEY_COUNT;
    }
    padTarget[key] = target;
    if (target < 0) return;
    if (target < KEY_COUNT) keyPressed(target);
    else holdPadAction(target - KEY_COUNT - PAD_ACTION, true);
}

void padReleased(int key) {
    const int target = padTarget[key];
    padTarget[key] = -1;
    if (target < 0) return;
    if (target < KEY_COUNT) keyReleased(target);
    else holdPadAction(target - KEY_COUNT - PAD_ACTION, false);
}

// CONTROLS waiting for a key: Left Ctrl and the Alts wait for the key they
// go with, and stand alone when let go first.
bool captureModifier(int sym) { return sym == KEY_LCTRL || sym == KEY_LALT || sym == KEY_RALT; }
int captureLoneModifier = 0;

void finishCapture(int result, int swapped) {
    controlCapture.finished = result;
    controlCapture.swappedWith = swapped;
    controlCapture.action = -1;
    captureLoneModifier = 0;
}

void captureKey(int sym, bool alone) {
    const int action = controlCapture.action;
    KeyBinding b;
    b.sym = static_cast<int16_t>(sym);
    const bool direction = action <= CONTROL_RIGHT;
    if (!alone && !direction) {
        if (down[KEY_LCTRL]) b.mods |= MOD_CTRL;
        if (down[KEY_LALT] || down[KEY_RALT]) b.mods |= MOD_ALT;
    }
    finishCapture(1, assignBinding(options.controls, action, b));
    saveOptions();
}

void captureButton(int button) {
    if (controlCapture.action < 0) return;
    finishCapture(1, assignPadButton(controlCapture.action, button));
    resetGamepad();
    saveOptions();
}

// True when the event went to CONTROLS and must not act as a key.
bool captureEvent(const SDL_Event& event) {
    if (controlCapture.action < 0) return false;
    // Only CONTROLS waits: anywhere else the keys are the game's again.
    if (!game.menuHead || !hooks.captureMenuOpen || !hooks.captureMenuOpen()) {
        controlCapture.action = -1;
        return false;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        finishCapture(2, -1);
        return true;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const int sym = event.key.keysym.sym;
    if (sym <= 0 || sym >= KEY_COUNT) return true;
    if (event.type == SDL_KEYUP) {
        down[sym] = 0;
        keyState[sym] = 0;
        if (sym == captureLoneModifier) captureKey(sym, true);
        return true;
    }
    if (captureModifier(sym)) {
        down[sym] = 1;
        captureLoneModifier = sym;
        return true;
    }
    if (sym == KEY_ESCAPE) finishCapture(2, -1);
    else captureKey(sym, false);
    return true;
}

// Leaving the window: keys let go meanwhile would never be seen let go, so
// every key and button is forgotten; play pauses and the sound goes quiet.
bool focused = true;

void focusChanged(bool gained) {
    if (gained == focused) return;
    focused = gained;
    if (!gained) {
        std::memset(down, 0, sizeof down);
        std::memset(heldOver, 0, sizeof heldOver);
        useEveryPress();
        remembered = 0;
        resetGamepad();
        for (int& t : padTarget) t = -1;
        mouseDown = false;
        game.mouseButton = 0;
        if (inPlay() && hooks.focusLostInPlay) hooks.focusLostInPlay();
    }
    setAudioSilenced(!gained);
}

}  // namespace

void setInputHooks(const InputHooks& h) { hooks = h; }

void resetInput() {
    beginPresses();
    resetGamepad();
    for (int& t : padTarget) t = -1;
    std::memset(padFresh, 0, sizeof padFresh);
    std::memset(padHeldOver, 0, sizeof padHeldOver);
    focused = true;
    std::memset(down, 0, sizeof down);
    std::memset(fresh, 0, sizeof fresh);
    std::memset(heldOver, 0, sizeof heldOver);
    remembered = 0;
    mouseDown = mouseFresh = mouseHeldOver = false;
    pointerSeen = false;
}

void applyInputEvent(const SDL_Event& event) {
    if (captureEvent(event)) return;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int sym = event.key.keysym.sym;
        if (sym < 0 || sym >= KEY_COUNT) break;
        if (event.type == SDL_KEYDOWN) {
            keyPressed(sym);
            windowScaleKey(event.key);
        } else {
            keyReleased(sym);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        // The window may show the picture scaled and off its corner.
        int x = event.motion.x, y = event.motion.y;
        windowToPicture(&x, &y);
        game.mouseX = x;
        game.mouseY = y;
        if (!pointerSeen) {
            // The first report is where the pointer rests as the window
            // opens under it: only a later move hovers over a menu button.
            pointerSeen = true;
            if (hooks.pointerFirstSeen) hooks.pointerFirstSeen(x, y);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        notePress(Press::Click, 0);
        mouseDown = mouseFresh = true;
        mouseHeldOver = false;
        game.mouseButton = 1;
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = false;
        if (mouseFresh) mouseHeldOver = true;  // a click between two frames still counts once
        else game.mouseButton = 0;
        break;
    case SDL_ACTIVEEVENT:
        // The pointer leaving the window is no reason to pause.
        if (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) focusChanged(event.active.gain != 0);
        break;
    default:
        // The gamepad stands for keys. Window close and the rest: the game
        // ends only through its own quit keys and menus.
        gamepadEvent(event, padPressed, padReleased, controlCapture.action >= 0 ? captureButton : nullptr);
        break;
    }
}

void pollInput() {
    releaseSeenTaps();
    beginPresses();
    SDL_Event event;
    while (SDL_PollEvent(&event)) applyInputEvent(event);
    maskRemembered();
}
