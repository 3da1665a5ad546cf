// Effect list: filled in by the game world work.
#include "gfx/effects.h"
