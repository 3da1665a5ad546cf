// Pieces the menu actions share across their files.
#pragma once

struct Menu;

extern const char* const SAVE_PATH;

// The click of a button that acted. The press it took is used up (the
// menu clears it), so it needs no pause to act only once.
void click();
void freeCurrentLevel();
void freePlayer();
void stopPlayer();
// A new current Level read from `path`; an unreadable file leaves it empty.
void loadNewLevel(const char* path);
// The level of list entry `index`. An index outside the list reads nothing.
void loadListLevel(int index);
void reloadCurrentLevel();
// The current Level and Player are dropped.
void dropGame();
// RESTART and RETRY: the level again from its file, the Player standing still.
void restartLevel();
// MAIN MENU: the game is left for the main menu.
int leaveGame();
void markCurrentCompleted();

// Manual and web link: leave full screen and start the opener without
// waiting; `whereToLook` is shown when nothing opens it.
void showDocument(const char* target, const char* whereToLook);
void setName(Menu* m, int button, const char* text);

// The options menu.
int optionAction(Menu* m);
