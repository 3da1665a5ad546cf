#include "menu/menu.h"
#include "app/core/gamestate.h"

int32_t savedGameClock = 0;
int32_t levelSelectIndex = 0;
int32_t keyRepeatTime = 0;
int32_t lastMouseX = 0, lastMouseY = 0, mouseMoved = 0;

void openMenu(int) {}
void runMenus() {}
void drawMenus() {}
int menuInput(Menu*) { return 0; }
void freeMenus() {
    delete game.menuHead;
    game.menuHead = nullptr;
}
