#include "frontend/window.h"

#include <SDL/SDL.h>

#include "core/presses.h"
#include "core/config.h"
#include "core/controls.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "gfx/video.h"

void windowKeys() {
    if (!takeControl(CONTROL_FULL_SCREEN)) return;
    options.fullscreen = options.fullscreen == 0 ? 1 : 0;
    setVideoMode();
    saveOptions();
}

// +1 or -1 for a size key, otherwise 0.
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

void windowScaleKey(const SDL_KeyboardEvent& key) {
    const int step = scaleStep(key);
    if (!step) return;
    const int32_t before = options.windowPercent;
    stepWindowScale(step);
    if (options.windowPercent != before) saveOptions();
}
