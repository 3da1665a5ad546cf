// What the menu buttons do: the flow of a game.
#pragma once

struct Level;
struct Menu;

// What the chosen button does, or with `escape` where Escape leads: -1 close
// every menu and resume, 0 keep the menu, >0 open that menu type.
int menuAction(Menu* m, bool escape);
// RESTART: the current list level again from its file, the player still.
void restartLevelFromFile();
// Restores data/save.dat. Without a readable save (or one whose level is not
// in its list) nothing changes: a message is printed.
void loadSavedGame();
// The same, telling whether it happened: 0 restored, 1 nothing changed.
int restoreSavedGame();
// Tells the player whether the quick save was written (saveLevel's result).
void showSaveResult(int saveResult);
// The list file of a scenario 1..7 (7: the player's own levels); any other
// number gives the easy list.
const char* scenarioListFile(int scenario);
// 0 for a Level whose file could not be read (or none). Finishing such a
// level moves on without marking it completed.
int levelWasRead(const Level* level);
// Marks the current list level completed and writes the list at once.
void saveCurrentCompleted();
// Opens doc/rules.html in the browser without waiting; the menu notice says
// so when there is no browser (at once, or when the opener fails).
void openManual();
// Called every frame: tells of openers that ended in failure.
void checkDocuments();
// The page a link document (lines "URL=...") names, when it is an http:// or
// https:// address or a file inside doc/. 0 found, 1 not (a message says why).
int linkTarget(const char* linkFile, char* out, int size);
