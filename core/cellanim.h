// A headless reader of the cell sheet's animation lines, so tools and tests
// play with the game's timings without loading any bitmap.
#pragma once

// Resets every Cell's animation and reads "ANIMATION"/"ANIM" lines from the
// sheet. Sets only frames, frameCount and frameDelay. 0, or -1 when the
// sheet cannot be opened.
int readCellAnimations(const char* path);
