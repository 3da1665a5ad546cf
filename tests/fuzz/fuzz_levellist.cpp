// Level lists: any bytes read as a list (each entry opens its level file for
// the title), written back and read again.
#include "menu/levellist.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("levellist");
    mkdir("data/level", 0755);
    fuzz::writeText("data/level/a.dat", "The first level\n");
    fuzz::writeText("data/level/b.dat", "B\n");
    fuzz::writeText("data/level/empty.dat", "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data/levels_test.txt", data, size);
    readLevelList("data/levels_test.txt");
    if (levelList.levelCount < 0 || levelList.levelCount > LEVEL_LIST_SIZE) std::abort();
    const int count = levelList.levelCount;
    int completed = 0;
    bool selfTitled = false;  // an entry naming the list itself changes its own title
    for (int i = 0; i < count; i++) {
        completed += levelList.entries[i].completed;
        if (std::strstr(levelList.entries[i].path, "levels_test")) selfTitled = true;
    }
    if (writeLevelList() != 0) std::abort();
    // The rewritten list keeps every entry and every completion mark.
    readLevelList("data/levels_test.txt");
    int again = 0;
    for (int i = 0; i < levelList.levelCount; i++) again += levelList.entries[i].completed;
    if (levelList.levelCount != count || (!selfTitled && again != completed)) std::abort();
    return 0;
}
