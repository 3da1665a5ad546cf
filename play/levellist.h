// Level lists: the levels of a scenario and the player's progress through it.
#pragma once
#include <cstdint>

constexpr int LEVEL_LIST_SIZE = 200;
constexpr int LEVEL_TEXT_SIZE = 80;

struct LevelListEntry {
    char title[LEVEL_TEXT_SIZE] = {0};  // first line of the level file, line feed kept
    char path[LEVEL_TEXT_SIZE] = {0};
    int32_t completed = 0;
};

struct LevelList {
    LevelListEntry entries[LEVEL_LIST_SIZE];
    int32_t levelCount = 0;
    char listPath[LEVEL_TEXT_SIZE] = {0};
};

extern LevelList levelList;

// Replaces levelList by the list in the file. 0 read, 1 not read (empty list).
int readLevelList(const char* path);
// Writes levelList's marks into the list at its listPath as the list file
// rules say (pack/listfile.h): under the folder's lock, into the file as it
// is now, keeping every line and mark it holds (and taking its marks for our
// levels into levelList). 0 written, 1 failed (old file whole).
int writeLevelList();
// Progress mark of a completed level, from the first three characters of its
// title. Never 0, so a stored 0 always means "not completed".
int32_t levelCheckValue(const char* title);
