#include "menu/actions.h"

int menuAction(Menu*) { return 0; }
void loadSavedGame() {}
const char* scenarioListFile(int) { return "data/levels_easy.txt"; }
