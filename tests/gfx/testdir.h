// Test helpers: a scratch game folder that the test runs in, and small files.
#pragma once
#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/files.h"

// Creates a fresh folder, enters it, and on destruction leaves and removes it.
struct ScratchDir {
    std::string path;
    std::string previous;
    ScratchDir() {
        char tmpl[] = "/tmp/gd_test_XXXXXX";
        path = mkdtemp(tmpl);
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd) ? cwd : ".";
        if (chdir(path.c_str()) != 0) std::abort();
    }
    ~ScratchDir() {
        if (chdir(previous.c_str()) != 0) return;
        std::string cmd = "rm -rf '" + path + "'";
        if (std::system(cmd.c_str()) != 0) return;
    }
};

inline void writeFile(const char* path, const std::string& text) { testfs::writeFile(path, text); }

inline std::string readFile(const char* path) { return testfs::readFile(path, "<missing>"); }

// Writes a 24-bit BMP whose pixel (x, y) has the colour pick(x, y) (0xRRGGBB).
template <class Pick>
inline void writeBmp(const char* path, int w, int h, Pick pick) {
    writeFile(path, "");  // makes the folder
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff0000, 0x00ff00, 0x0000ff, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint32 c = pick(x, y);
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            Uint32 v = SDL_MapRGB(s->format, (c >> 16) & 255, (c >> 8) & 255, c & 255);
            p[0] = v & 255;
            p[1] = (v >> 8) & 255;
            p[2] = (v >> 16) & 255;
        }
    SDL_SaveBMP(s, path);
    SDL_FreeSurface(s);
}
