// Headless harness: runs the real game in-process for end-to-end tests and
// tools. The test environment sets SDL_VIDEODRIVER=dummy (no window opens);
// start() sets it too (and the null sound drivers) when it is not set.
//
//   harness::start(GD_BINARY_DIR "/game");   // chdir there, fake ticks, startUp()
//   harness::tapKey(KEY_F10);                // queued as a real SDL event
//   harness::runFrames(1);                   // advance 10 ms, run one frame
//   EXPECT_EQ(game.quitRequested, 1);
//   harness::pixel(400, 300);                // 0xRRGGBB of game.screen
//   harness::saveScreen("shot.bmp");
//   harness::stop();                         // shutDown(), chdir back
//
// Time: start() installs the fake tick source of core/clock.h at tick 0.
// Every read of it adds fakeTickStep (1 ms by default); sleeps (waitMs, the
// paced loop's frame sleep) move it on at once; runFrames adds the frame time
// on top. waitMs never counts as game time, so the GameClock after a frame depends only on the frame
// times and the reads of the clock, never on the waits.
//
// Input: pressKey/releaseKey/tapKey/moveMouse/pressMouse/releaseMouse push
// SDL events; they reach keyState and the mouse state at the end of the next
// frame (the loop's pollInput), exactly as a player's would. setKey and
// setMouse change the state at once, for tests of readers that run before
// the poll; a key or button they newly hold is a press for the frame's
// layers as well. A key pressed and released before one poll still counts as held
// for one frame (an arrow key in play: for one simulation step), as in play.
//
// Only one game runs at a time; start/stop may be repeated in one process.
#pragma once
#include <cstdint>

namespace harness {

// Enters `gameDir` (null: stays in the working directory), resets the fake
// clock and runs startUp(). Returns startUp's result (0, or -1 when video
// failed; the harness then cleans up by itself).
int start(const char* gameDir);
// shutDown() and back to the folder start() left. Returns shutDown's result
// (or -1 when nothing runs).
int stop();
bool running();

// Adds ms to the fake tick count (the GameClock follows at the next frame).
void advance(uint32_t ms);
// Runs n frames of the real main loop, each msPerFrame later than the last.
// Stops early once game.quitRequested is set; returns the frames run.
int runFrames(int n, uint32_t msPerFrame = 10);
// Runs n frames of the paced main loop: each takes the time of its reads
// of the clock, then sleeps (on the fake clock) until the next is due.
int runPacedFrames(int n);
// Runs frames until `done` returns true or maxFrames ran; true when done.
bool runUntil(bool (*done)(), int maxFrames, uint32_t msPerFrame = 10);

// Queued SDL events (seen by the next pollInput).
void pressKey(int sym);
void releaseKey(int sym);
void tapKey(int sym);  // press now, release after the next frame's poll
void moveMouse(int x, int y);
void pressMouse(int button = 1);
void releaseMouse(int button = 1);
// Moves there, presses the left button; released after the next frame.
void click(int x, int y);

// Direct state changes (no event).
void setKey(int sym, bool held);
void setMouse(int x, int y, bool leftHeld);

// The screen: one pixel as 0xRRGGBB (0xFFFFFFFF outside or without a
// screen), or the whole frame as a BMP file. saveScreen returns 0 or -1.
uint32_t pixel(int x, int y);
// One pixel of the window itself (scaled, with its borders).
uint32_t windowPixel(int x, int y);
int saveScreen(const char* path);

}  // namespace harness
