// Start-up and shut-down of window, sound and data, shared by the game and
// the level editor. Each program starts and stops only what is its own
// around these two.
#pragma once

// In order: a fresh game state, options and frame pace; game.cfg; the
// archives, patch.dat before game.dat; the window and fonts; the game
// variables and data/cells.txt; the SoundSystem with data/sound.txt at the
// player's volumes. 0, or -1 when the window could not be opened (nothing
// after it was started then).
int startFrontEnd();
// Frees the player, the SoundSystem (which stops the music), the fonts and
// the bitmaps, unmounts the archives and quits SDL.
void stopFrontEnd();

// Resets the game variables and reads data/cells.txt.
void initGameState();

// SIGTERM, SIGINT and SIGHUP end the program after the current frame, the
// way its quit key does, so nothing is lost. Installed before the video
// starts, since the window system's library would otherwise turn them into
// a quit event, which the game ignores.
void catchStopSignals();
// True once one of those signals came.
bool stopSignalled();
// The same, and forgets the signal: true once per signal.
bool takeStopSignal();
