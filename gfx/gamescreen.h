// Drawing one frame of the level: grid, decorations, monsters, player,
// effects and the status display.
#pragma once

struct Level;
struct LevelObject;
struct MonsterSet;
struct Player;

void drawGameScreen(Level* level);
// frame -1: the object's own frame.
void drawObject(const LevelObject* object, int frame);
void drawMonsters(const MonsterSet* monsters);
void drawPlayer(const Player* player);
// x of the centred title line for a title of n stored characters; never
// below 0.
int titleX(int n);
// Where a readout of n glyphs goes: the right end of the status row, clear
// of the crystal count, narrower when needed; the top right corner when even
// that does not fit. Never over a cell of the cave's inner area.
void readoutPlace(const Level* level, int n, int* x, int* y, int* advance);
