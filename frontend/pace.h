// The pace of frames, the same in the game and the editor: at most 60 a
// second, and in play not before the next simulation step.
#pragma once
#include <cstdint>

// The sleep at the end of a frame that began at tick frameStart.
void sleepRestOfFrame(uint32_t frameStart);
// Starts the 17, 17, 16 ms cycle again (a fresh run).
void resetFramePace();
