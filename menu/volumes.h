// The two volumes of OPTIONS: effects and music, 0..10, applied at once.
#pragma once

#include "menu/menutype.h"

struct Menu;

constexpr int EFFECTS_VOLUME_BUTTON = OptionButton::EffectsVolume;
constexpr int MUSIC_VOLUME_BUTTON = OptionButton::MusicVolume;

// True for the OPTIONS buttons that hold a volume.
bool isVolumeButton(const Menu* m, int button);
// Moves the volume of that button by delta, held within 0..10 (wrap: past
// 10 comes 0, for Enter), applies it and renames the button.
void stepVolume(Menu* m, int button, int delta, bool wrap = false);
// Writes both buttons' names from the options.
void nameVolumeButtons(Menu* m);
