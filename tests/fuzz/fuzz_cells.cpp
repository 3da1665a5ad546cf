// The cell sheet: any bytes read as data/cells.txt over two real bitmaps,
// then every Cell drawn in every frame and its animation stepped.
#include <SDL/SDL.h>

#include "core/gamestate.h"
#include "gfx/cells.h"
#include "gfx/video.h"
#include "tests/fuzz/fuzz_util.h"
#include "core/cellanim.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("cells");
    mkdir("data/gfx", 0755);
    fuzz::writeBitmap("data/gfx/a.bmp", 120, 80);
    fuzz::writeBitmap("data/gfx/b.bmp", 40, 40);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0 || setVideoMode() != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data/cells.txt", data, size);
    loadCellSheet("data/cells.txt");
    for (int n = 0; n < CELL_COUNT; n++) {
        for (int frame = -1; frame < CELL_MAX_FRAMES; frame++) drawCell(cellTable[n], 400, 300, frame);
        advanceCellAnimation(cellTable[n]);
    }
    readCellAnimations("data/cells.txt");
    // The table keeps its bitmaps for the run; start every input afresh.
    freeBitmaps();
    bitmapTable = BitmapTable();
    return 0;
}
