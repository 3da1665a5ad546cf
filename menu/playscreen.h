// The play screen: the layer under the menus. While no menu is open it takes
// the play keys and runs the level (rewind, a shown solution, or the
// player's steps); it opens the menus a level's end or death calls for.
#pragma once

struct WorldEvents;

// The keys of play, before anything is drawn: a press while a solution
// plays ends it; Escape, restart, quick load and quick save.
void playScreenInput();
// Draws the level and, while no menu is open, takes it one frame on; the
// sounds its steps asked for are played before it returns. `events` is the
// caller's scratch list.
void playScreenFrame(WorldEvents* events);
// The head menu takes its input and acts, then every menu is drawn with
// the pointer. With neither a menu nor a level left the main menu opens,
// with the title level behind it.
void menuScreenFrame();
