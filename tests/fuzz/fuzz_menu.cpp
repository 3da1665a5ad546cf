// Menu files: any bytes read into a Menu of every type that sets itself up
// from the game state (level selection, options).
#include "play/levellist.h"
#include "menu/menu.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("menu");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data/test.mnu", data, size);
    // The level selection highlights from the list: give it a few entries.
    levelList.levelCount = size % 4;
    for (int i = 0; i < levelList.levelCount; i++) levelList.entries[i].completed = (data[0] >> i) & 1;
    for (int type : {1, 15, 16}) {
        Menu* m = new Menu;
        m->type = type;
        loadMenuFile(m, "data/test.mnu");
        if (m->selected < 0 || m->selected >= MENU_BUTTONS) std::abort();
        delete m;
    }
    return 0;
}
