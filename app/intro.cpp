#include "app/intro.h"

void playIntro() {}
int introOpacity(int32_t) { return 0; }
