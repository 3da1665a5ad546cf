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
