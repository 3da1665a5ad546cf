#include "gfx/effects.h"

void drawEffects() {}
