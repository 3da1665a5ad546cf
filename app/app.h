// The application shell: start-up, one frame of the main loop, shutdown.
#pragma once
#include <cstdint>

// Start-up in order: game.cfg, archives, video and fonts, game state and
// cell sheet, sound, intro (when asked for), title level, main menu.
// 0, or -1 when video could not be started (nothing else was started then).
int startUp();
// One frame of the main loop. The loop runs while game.quitRequested is 0.
void runFrame();
// One frame, then a sleep until the next is due: at most 60 a second, and
// in play not before the next simulation step.
void runPacedFrame();
// The sleep at the end of a paced frame that began at tick frameStart.
void sleepRestOfFrame(uint32_t frameStart);
void runMainLoop();
// SIGTERM, SIGINT and SIGHUP end the game after the current frame, the way
// F10 does, so game.cfg is still written. Installed before the video starts,
// since the window system's library would otherwise turn them into a quit
// event, which the game ignores.
void catchStopSignals();
// True once one of those signals came (the editor's loop reads it too).
bool stopSignalled();
// Writes game.cfg and takes everything down in order. Returns 0.
int shutDown();

// Resets the game variables and reads data/cells.txt.
void initGameState();

// Frame-rate counter over windows of 500 ms of GameClock.
extern int32_t fpsWindowStart;
extern int32_t fpsFrames;
void updateFrameRate();
