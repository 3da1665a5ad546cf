// MORE OPTIONS (the steps-and-time readout, colour marks, language, the way
// to CONTROLS) and CONTROLS, where each action shows its key and pad button
// and takes a new one.
#pragma once

struct Menu;

int moreOptionsAction(Menu* m);
int controlsAction(Menu* m);
// Called each frame these menus are drawn: the names follow the options
// (and a key just taken), then the notice under the panel.
void drawControlsMenus(Menu* m);
// The label of each action in CONTROLS ("QUICK SAVE").
const char* controlLabel(int action);
