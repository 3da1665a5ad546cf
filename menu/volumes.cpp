#include "menu/volumes.h"

#include <cstdio>

#include "core/config.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "core/gamestate.h"
#include "menu/menu.h"

static const int OPTIONS_MENU = MenuType::Option;

bool isVolumeButton(const Menu* m, int button) {
    return m && m->type == OPTIONS_MENU && (button == EFFECTS_VOLUME_BUTTON || button == MUSIC_VOLUME_BUTTON);
}

void nameVolumeButtons(Menu* m) {
    if (!m || m->type != OPTIONS_MENU) return;
    std::snprintf(m->buttons[EFFECTS_VOLUME_BUTTON].name, MENU_NAME_SIZE, "EFFECTS VOLUME: %d",
                  options.effectsVolume);
    std::snprintf(m->buttons[MUSIC_VOLUME_BUTTON].name, MENU_NAME_SIZE, "MUSIC VOLUME: %d",
                  options.musicVolume);
}

void stepVolume(Menu* m, int button, int delta, bool wrap) {
    if (!isVolumeButton(m, button)) return;
    int32_t& v = button == EFFECTS_VOLUME_BUTTON ? options.effectsVolume : options.musicVolume;
    int next = v + delta;
    // Wrapping goes upward only: 10 + 1 becomes 0 with wrap and stays 10 without it, while 0 - 1
    // stays 0 either way.
    if (wrap && next > 10) next = 0;
    v = next < 0 ? 0 : next > 10 ? 10 : next;
    if (button == EFFECTS_VOLUME_BUTTON) {
        setEffectsVolume(v);
        playSound(1);  // so the player hears the new level
    } else {
        setMusicLevel(v);
    }
    saveOptions();
    nameVolumeButtons(m);
}
