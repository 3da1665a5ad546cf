#include "world/cellanim.h"

#include <cstdio>
#include <cstring>

#include "gfx/celltable.h"
#include "pack/vfile.h"

// The game's sheet reader without bitmaps or messages: the same lines are
// taken, ignored or clipped, so headless play keeps the game's timings for
// any sheet.

static bool validCell(int n) { return n >= 0 && n < CELL_COUNT; }

// The head of an animation line: false when the line is ignored.
static bool animationHead(int c, int& count) {
    if (!validCell(c) || count < 0) return false;
    if (count > CELL_MAX_FRAMES) count = CELL_MAX_FRAMES;
    return true;
}

// One line of up to 79 characters; the rest of a longer line is dropped.
static char* readWholeLine(char* line, int size, PackedFile f) {
    if (!pfGets(line, size, f)) return nullptr;
    size_t len = std::strlen(line);
    if (len + 1 == static_cast<size_t>(size) && line[len - 1] != '\n') {
        char rest[80];
        while (pfGets(rest, sizeof rest, f)) {
            size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return line;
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
        char word[80] = {0};
        int lead = 0, c = 0, count = 0, delay = 0;
        if (std::sscanf(line, "%79s", word) == 1 && std::strcmp(word, "END") == 0) break;
        if (std::sscanf(line, "%d", &lead) == 1) continue;  // a sheet line: bitmaps only
        if (std::sscanf(line, "ANIMATION %d %d %d", &c, &count, &delay) == 3) {
            if (!animationHead(c, count)) continue;
            if (c + count > CELL_COUNT) count = CELL_COUNT - c;
            Cell& cell = cellTable[c];
            for (int i = 0; i < count; i++) cell.frames[i] = c + i;
            cell.frameCount = count;
            cell.frameDelay = delay;
        } else if (std::sscanf(line, "ANIM %d %d %d", &c, &count, &delay) == 3) {
            if (!animationHead(c, count)) continue;
            Cell& cell = cellTable[c];
            for (int i = 0; i < count; i++) {
                char frameLine[80];
                if (!readWholeLine(frameLine, sizeof frameLine, f)) break;
                int frame = 0;
                if (std::sscanf(frameLine, "%d", &frame) != 1 || !validCell(frame)) continue;
                cell.frames[i] = frame;
            }
            cell.frameCount = count;
            cell.frameDelay = delay;
        }
    }
    pfClose(f);
    return 0;
}
