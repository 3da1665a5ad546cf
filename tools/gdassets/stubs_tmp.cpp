#include "tools/gdassets/sheet.h"
int writeManual(const std::string&) { return 0; }
void drawObject(int, Canvas&) {}
void drawEffect(int, Canvas&) {}
void drawPiston(int, Canvas&) {}
void drawFigure(int, Canvas&) {}
void drawMonster(int, Canvas&) {}
void drawDeco(int, Canvas&) {}
void drawUi(int, Canvas&) {}
void drawPanel(int, Canvas&) {}
void drawTitle(int, Canvas&) {}
void drawIntro(int, Canvas&) {}
Image drawIcon() { return Image(32,32); }
