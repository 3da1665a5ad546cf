#include "bench/scene.h"

namespace bench {

void writeBmp(const char* path, int w, int h, Uint32 (*pick)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint32 c = pick(x, y);
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = c & 255;
            p[1] = (c >> 8) & 255;
            p[2] = (c >> 16) & 255;
        }
    SDL_UnlockSurface(s);
    SDL_SaveBMP(s, path);
    SDL_FreeSurface(s);
}

Uint32 tilePixel(int x, int y) {
    int dx = x % 40 - 20, dy = y % 40 - 20;
    if (dx * dx + dy * dy > 380) return 0xff00ff;  // corners see through
    return 0x204000 + 0x100 * ((x / 40) * 16) + (y % 40) * 4;
}

Uint32 glyphPixel(int x, int y) {
    int gx = x % 32, gy = y % 32;
    return (gx > 4 && gx < 14 && gy > 4 && gy < 28) ? 0xffffff : 0xff00ff;
}

}  // namespace bench
