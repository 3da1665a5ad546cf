// game.cfg: six "KEY value" lines, then extra settings: WINDOW_SCALE when the
// player chose a window size (in quarter steps, "1.25"), WHOLE_SCALE 1 for
// whole-number scales only, LOG_DETAIL 1 for the start-up's every detail, the
// two volumes, then what differs from the defaults: SHOW_STEPS 1,
// COLOUR_MARKS 1, LANGUAGE <code>, "CONTROL <ACTION> <key>" (SDL key names,
// "ctrl+" / "alt+" before them) and "PAD_BUTTON <ACTION> <n>". Read once at
// start-up, written
// whenever an option changes and at exit. Headless (built into gd_core), so
// the menus can save what they change.
#pragma once
#include "core/gamestate.h"

// Reads into `opts` (fields not found keep their values). 0, or -1 when the
// file cannot be opened (the message is printed).
int readConfig(const char* path, Options& opts);
// Writes through a temporary file: on any failure the old file stays whole
// and the message is printed. 0 or -1.
int writeConfig(const char* path, const Options& opts);

// The options file in the game folder.
extern const char* const CONFIG_PATH;
// Writes the options now (writeConfig on CONFIG_PATH): every place that
// changes an option calls it, so a session killed from outside keeps them.
int saveOptions();
