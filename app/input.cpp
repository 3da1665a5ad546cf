#include "app/input.h"

#include <SDL/SDL.h>

#include "app/config.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/video.h"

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
        if (sym >= 0 && sym < KEY_COUNT) keyState[sym] = event.type == SDL_KEYDOWN ? 1 : 0;
        if (event.type == SDL_KEYDOWN) {
            if (int step = scaleStep(event.key)) {
                const int32_t before = options.windowScale;
                stepWindowScale(step);
                if (options.windowScale != before) saveOptions();
            }
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        // The window may show the picture scaled and off its corner.
        int x = event.motion.x, y = event.motion.y;
        windowToPicture(&x, &y);
        game.mouseX = x;
        game.mouseY = y;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            game.mouseButton = event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
        break;
    default:
        // Window close, focus and the rest: the game ends only through its
        // own quit keys and menus.
        break;
    }
}

void pollInput() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) applyInputEvent(event);
}
