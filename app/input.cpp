#include "app/input.h"

#include <SDL/SDL.h>

#include "core/gamestate.h"
#include "core/keys.h"

void applyInputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int sym = event.key.keysym.sym;
        if (sym >= 0 && sym < KEY_COUNT) keyState[sym] = event.type == SDL_KEYDOWN ? 1 : 0;
        break;
    }
    case SDL_MOUSEMOTION:
        game.mouseX = event.motion.x;
        game.mouseY = event.motion.y;
        break;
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
