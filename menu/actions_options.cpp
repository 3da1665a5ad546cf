// The options menu: player figure, music, full screen, the volumes, sharp or
// whole-number scaling.
#include <cstdio>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/config.h"
#include "audio/music.h"
#include "gfx/video.h"
#include "menu/actions_internal.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "menu/volumes.h"
#include "world/level.h"

// A text longer than the button's name array is cut to fit, and the end mark is kept.
void setName(Menu* m, int button, const char* text) {
    std::snprintf(m->buttons[button].name, sizeof m->buttons[button].name, "%s", text);
}

// Full screen and the scale change how the window is laid out: flip the
// option, show it, set the mode again and keep it.
static int toggleWindowOption(Menu* m, int32_t& option) {
    option = option ? 0 : 1;
    showOptionNames(m);
    setVideoMode();
    saveOptions();
    return 0;
}

int optionAction(Menu* m) {
    switch (m->selected) {
    case OptionButton::Player:
        options.playerFigure = options.playerFigure ? 0 : 1;
        showOptionNames(m);
        saveOptions();
        return 0;
    case OptionButton::Music:
        if (options.music == 0) {
            options.music = 1;
            if (game.currentLevel && game.currentLevel->hasMusic) startMusic(game.currentLevel->musicName);
        } else {
            options.music = 0;
            stopMusic();
        }
        showOptionNames(m);
        saveOptions();
        return 0;
    case OptionButton::Fullscreen: return toggleWindowOption(m, options.fullscreen);
    case OptionButton::EffectsVolume:
    case OptionButton::MusicVolume: stepVolume(m, m->selected, 1, true); return 0;
    case OptionButton::Scale: return toggleWindowOption(m, options.wholeScale);
    case OptionButton::Back: return 1;
    case OPTION_MORE_BUTTON: click(); return MenuType::MoreOptions;
    default: return 0;
    }
}
