#include "menu/levellist.h"

LevelList levelList;

int readLevelList(const char*) { return 1; }
int writeLevelList() { return 1; }
int32_t levelCheckValue(const char*) { return 1; }
