// Bitmaps: any bytes loaded through the file layer as a BMP and converted
// to the screen's format, then drawn.
#include <SDL/SDL.h>

#include "core/gamestate.h"
#include "gfx/video.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("bmp");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0 || setVideoMode() != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("picture.bmp", data, size);
    if (SDL_Surface* s = loadBitmap("picture.bmp")) {
        blitRect(s, 0, 0, s->w, s->h, 0, 0, game.screen);
        readPixel(s, s->w - 1, s->h - 1);
        SDL_FreeSurface(s);
    }
    return 0;
}
