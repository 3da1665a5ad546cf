// What the menu buttons do: the flow of a game.
#pragma once

struct Menu;

// -1 close every menu and resume, 0 keep the menu, >0 open that menu type.
int menuAction(Menu* m);
// Restores data/save.dat. Without a readable save nothing changes.
void loadSavedGame();
// The list file of a scenario 1..6; any other number gives the easy list.
const char* scenarioListFile(int scenario);
