// The options menu: player figure, music, full screen.
#include <cstdio>

#include "core/clock.h"
#include "core/gamestate.h"
#include "app/config.h"
#include "audio/music.h"
#include "gfx/video.h"
#include "menu/actions_internal.h"
#include "menu/menu.h"
#include "world/level.h"

void setName(Menu* m, int button, const char* text) {
    std::snprintf(m->buttons[button].name, sizeof m->buttons[button].name, "%s", text);
}

int optionAction(Menu* m) {
    switch (m->selected) {
        case 1:
            options.playerFigure = options.playerFigure ? 0 : 1;
            setName(m, 1, options.playerFigure ? "PLAYER: WOMAN" : "PLAYER: MAN");
            saveOptions();
            waitMs(160);
            return 0;
        case 2:
            if (options.music == 0) {
                options.music = 1;
                if (game.currentLevel && game.currentLevel->hasMusic) startMusic(game.currentLevel->musicName);
                setName(m, 2, "MUSIC ON");
            } else {
                options.music = 0;
                stopMusic();
                setName(m, 2, "MUSIC OFF");
            }
            saveOptions();
            waitMs(160);
            return 0;
        case 3:
            options.fullscreen = options.fullscreen ? 0 : 1;
            setName(m, 3, options.fullscreen ? "FULLSCREEN YES" : "FULLSCREEN NO");
            setVideoMode();
            saveOptions();
            waitMs(160);
            waitMs(160);
            waitMs(160);
            return 0;
        case 4:
            waitMs(160);
            return 1;
        default:
            return 0;
    }
}

