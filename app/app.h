// The application shell: start-up, one frame of the main loop, shutdown.
#pragma once
#include <cstdint>

// Start-up in order: the front end shared with the editor (game.cfg,
// archives, video and fonts, game state and cell sheet, sound), then the
// game's own: gamepad, records, level packs, intro (when asked for), title
// level, main menu. 0, or -1 when video could not be started (nothing else
// was started then).
int startUp();
// One frame of the main loop. The loop runs while game.quitRequested is 0.
void runFrame();
// One frame, then a sleep until the next is due: at most 60 a second, and
// in play not before the next simulation step.
void runPacedFrame();
void runMainLoop();
// Writes game.cfg and takes everything down in order. Returns 0.
int shutDown();

// Frame-rate counter over windows of 500 ms of GameClock.
extern int32_t fpsWindowStart;
extern int32_t fpsFrames;
void updateFrameRate();
