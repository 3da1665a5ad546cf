// Level files: any bytes loaded as a level (grid, keyword lines, the raw
// MONSTERS section), a few hundred simulation steps played on it with keys
// taken from the input, then the quick save written and played again.
#include "core/gamestate.h"
#include "tests/fuzz/fuzz_util.h"
#include "world/replay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("level");
    mkdir("data/level", 0755);
    return 0;
}

static void play(PlaySession* s, const uint8_t* data, size_t size, int steps) {
    for (int i = 0; i < steps; i++) playStep(s, size ? data[(i * 7) % size] & 15 : 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data/level/test.dat", data, size);
    PlaySession s;
    if (beginPlay(&s, "data/level/test.dat") == 0) {
        play(&s, data, size, 300);
        if (canSaveLevel(s.level) && saveLevel(s.level, "data/save.dat") == 0) {
            freeLevel(s.level);
            loadLevel(s.level, "data/save.dat");
            play(&s, data, size, 50);
        }
    }
    endPlay(&s);
    return 0;
}
