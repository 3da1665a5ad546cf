#include "gfx/gamescreen.h"

void drawGameScreen(Level*) {}
void drawObject(const LevelObject*, int) {}
void drawMonsters(const MonsterSet*) {}
void drawPlayer(const Player*) {}
int titleX(int n) {
    int x = (816 - 16 * n) / 2;
    return x < 0 ? 0 : x;
}
