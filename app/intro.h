// The intro: a fading logo with "PRESENTS", then the title picture.
#pragma once
#include <cstdint>

// Shown when the intro option is on; ends by itself after about ten seconds,
// or at once on Escape, Space or F10.
void playIntro();

// The timeline, apart from the drawing, so it can be checked frame by frame.
struct IntroState {
    int stage = 0;  // 0, 1 (logo), 2 (title picture), 10 (over)
    int done = 0;
};

struct IntroFrame {
    int opacity = -1;  // logo opacity to set, -1 to leave it
    bool logo = false;
    bool presents = false;
    bool title = false;
    int sounds[2] = {-1, -1};  // samples to start this frame
};

// Logo opacity t ms after the start.
int introOpacity(int32_t t);
// One frame at t ms after the start; moves the stage on.
IntroFrame introStep(IntroState& s, int32_t t);
