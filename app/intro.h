// The intro: a fading logo with "PRESENTS", then the title picture.
#pragma once
#include <cstdint>

void playIntro();
// Logo opacity at t ms after the intro began.
int introOpacity(int32_t t);
