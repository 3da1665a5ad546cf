#include "app/input.h"

#include <SDL/SDL.h>

#include <cstring>

#include "app/config.h"
#include "app/gamepad.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/video.h"
#include "menu/menu.h"
#include "world/level.h"
#include "world/player.h"

namespace {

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

constexpr int ARROWS[4] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT};
int32_t pressStep[4];
Move pressMove[4];
// The arrow tapped during a move, held until the move ends.
int remembered = 0;
Move rememberedMove;

bool mouseDown = false, mouseFresh = false, mouseHeldOver = false;
bool pointerSeen = false;

int arrowIndex(int sym) {
    for (int i = 0; i < 4; i++)
        if (ARROWS[i] == sym) return i;
    return -1;
}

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
    if (mouseHeldOver && !mouseDown) game.mouseButton = 0;
    mouseHeldOver = false;
    mouseFresh = false;
}

// A held arrow always wins over the remembered tap.
void maskRemembered() {
    if (!remembered) return;
    bool other = false;
    for (int sym : ARROWS)
        if (sym != remembered && down[sym]) other = true;
    keyState[remembered] = other ? 0 : 1;
}

void keyPressed(int sym) {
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

}  // namespace

void resetInput() {
    resetGamepad();
    std::memset(down, 0, sizeof down);
    std::memset(fresh, 0, sizeof fresh);
    std::memset(heldOver, 0, sizeof heldOver);
    remembered = 0;
    mouseDown = mouseFresh = mouseHeldOver = false;
    pointerSeen = false;
}

// Alt+Plus / Alt+Minus (the keypad's too, and = for Plus without Shift):
// +1 or -1, otherwise 0.
static int scaleStep(const SDL_KeyboardEvent& key) {
    bool alt = (key.keysym.mod & KMOD_ALT) || keyState[KEY_LALT] || keyState[KEY_RALT];
    if (!alt) return 0;
    switch (key.keysym.sym) {
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return 1;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return -1;
    default: return 0;
    }
}

void applyInputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int sym = event.key.keysym.sym;
        if (sym < 0 || sym >= KEY_COUNT) break;
        if (event.type == SDL_KEYDOWN) {
            keyPressed(sym);
            if (int step = scaleStep(event.key)) {
                const int32_t before = options.windowPercent;
                stepWindowScale(step);
                if (options.windowPercent != before) saveOptions();
            }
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
            lastMouseX = x;
            lastMouseY = y;
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = mouseFresh = true;
        mouseHeldOver = false;
        game.mouseButton = 1;
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = false;
        if (mouseFresh)
            mouseHeldOver = true;  // a click between two frames still counts once
        else
            game.mouseButton = 0;
        break;
    default:
        // The gamepad stands for keys. Window close, focus and the rest: the
        // game ends only through its own quit keys and menus.
        gamepadEvent(event, keyPressed, keyReleased);
        break;
    }
}

void pollInput() {
    releaseSeenTaps();
    SDL_Event event;
    while (SDL_PollEvent(&event)) applyInputEvent(event);
    maskRemembered();
}
