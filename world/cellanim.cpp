#include "world/cellanim.h"

#include <cstdio>
#include <cstring>

#include "gfx/celltable.h"
#include "pack/vfile.h"

static void setAnimation(int c, int f, int d) {
    Cell& cell = cellTable[c];
    cell.frameCount = f;
    cell.frameDelay = d;
}

int readCellAnimations(const char* path) {
    for (Cell& c : cellTable) {
        for (int& f : c.frames) f = 0;
        c.frameCount = 0;
        c.currentFrame = 0;
        c.nextFrameTime = 0;
        c.frameDelay = 100;
    }
    PackedFile f = pfOpen(path, "r");
    if (!f) return -1;
    char line[80];
    while (pfGets(line, sizeof line, f)) {
        char word[32] = {0};
        std::sscanf(line, " %31s", word);
        if (!std::strcmp(word, "END")) break;
        int n;
        if (std::sscanf(line, " %d", &n) == 1) continue;  // a sheet line: bitmaps only
        int c, fc, d;
        bool listed = !std::strcmp(word, "ANIM");
        if (!listed && std::strcmp(word, "ANIMATION")) continue;
        if (std::sscanf(line, listed ? " ANIM %d %d %d" : " ANIMATION %d %d %d", &c, &fc, &d) != 3) continue;
        if (fc > CELL_MAX_FRAMES) fc = CELL_MAX_FRAMES;
        if (fc < 0) fc = 0;
        bool valid = c >= 0 && c < CELL_COUNT;
        if (!listed) {
            if (!valid) continue;
            for (int i = 0; i < fc; i++) cellTable[c].frames[i] = c + i < CELL_COUNT ? c + i : 0;
            setAnimation(c, fc, d);
            continue;
        }
        for (int i = 0; i < fc; i++) {
            char fl[80];
            if (!pfGets(fl, 16, f)) break;
            // A frame line longer than 15 characters: drop its rest.
            if (!std::strchr(fl, '\n')) {
                char rest[80];
                while (pfGets(rest, sizeof rest, f) && !std::strchr(rest, '\n')) {
                }
            }
            int v;
            if (valid && std::sscanf(fl, " %d", &v) == 1 && v >= 0 && v < CELL_COUNT) cellTable[c].frames[i] = v;
        }
        if (valid) setAnimation(c, fc, d);
    }
    pfClose(f);
    return 0;
}
