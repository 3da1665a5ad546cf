#include "core/celltable.h"

#include "core/clock.h"
#include "core/gamestate.h"
#include "pack/lines.h"
#include "pack/vfile.h"

#include <cstdio>
#include <cstring>

Cell cellTable[CELL_COUNT];

void resetCellTable() {
    for (Cell& c : cellTable) c = Cell();
}

void advanceCellAnimation(Cell& cell) {
    // Wide arithmetic: a sheet may give any delay, and the sum must not wrap.
    int64_t now = gameClock;
    int64_t delay = cell.frameDelay;
    // The clock went back (a menu restored it): go on at once.
    if (cell.nextFrameTime > now + delay) cell.nextFrameTime = gameClock;
    if (cell.frameCount <= 0 || cell.nextFrameTime > now) return;
    int64_t next = now + delay;
    cell.nextFrameTime = next > INT32_MAX   ? INT32_MAX
                         : next < INT32_MIN ? INT32_MIN
                                            : static_cast<int32_t>(next);
    if (++cell.currentFrame >= cell.frameCount || cell.currentFrame < 0) cell.currentFrame = 0;
}

static bool validCell(int n) { return n >= 0 && n < CELL_COUNT; }

// Checks the head of an animation line; false when it is to be ignored.
static bool animationHead(int c, int& count, bool report) {
    if (report && options.logDetail) printf("Readed animation %d with %d frames\n", c, count);
    if (!validCell(c)) {
        if (report) printf("ERROR: animation of cell %d, outside 0..%d, ignored!\n", c, CELL_COUNT - 1);
        return false;
    }
    if (count < 0) {
        if (report) printf("ERROR: negative frame count in cell %d (%d frames), ignored!\n", c, count);
        return false;
    }
    if (count > CELL_MAX_FRAMES) {
        if (report)
            printf("ERROR: more animation frames than you can get in cell %d (%d frames)!\n", c, count);
        count = CELL_MAX_FRAMES;
    }
    return true;
}

int readCellSheetLines(const char* path, void (*sheetLine)(const char* line), bool report) {
    PackedFile f = pfOpen(path, "r");
    if (!f) return -1;
    char line[80];
    while (pfGets(line, sizeof line, f)) {
        char word[80] = {0};
        int lead = 0, c = 0, count = 0, delay = 0;
        if (std::sscanf(line, "%79s", word) == 1 && std::strcmp(word, "END") == 0) break;
        if (std::sscanf(line, "%d", &lead) == 1) {
            if (sheetLine) sheetLine(line);
        } else if (std::sscanf(line, "ANIMATION %d %d %d", &c, &count, &delay) == 3) {
            if (!animationHead(c, count, report)) continue;
            if (c + count > CELL_COUNT) {
                count = CELL_COUNT - c;
                if (report)
                    printf("ERROR: animation of cell %d runs past cell %d, %d frames kept!\n", c,
                           CELL_COUNT - 1, count);
            }
            Cell& cell = cellTable[c];
            for (int i = 0; i < count; i++) cell.frames[i] = c + i;
            cell.frameCount = count;
            cell.frameDelay = delay;
        } else if (std::sscanf(line, "ANIM %d %d %d", &c, &count, &delay) == 3) {
            if (!animationHead(c, count, report)) continue;
            Cell& cell = cellTable[c];
            for (int i = 0; i < count; i++) {
                char frameLine[80];
                if (!pfReadLine(frameLine, sizeof frameLine, f)) break;
                int frame = 0;
                if (std::sscanf(frameLine, "%d", &frame) != 1) continue;
                if (!validCell(frame)) {
                    if (report)
                        printf("ERROR: frame %d of cell %d names cell %d, outside 0..%d!\n", i, c, frame,
                               CELL_COUNT - 1);
                    continue;
                }
                cell.frames[i] = frame;
            }
            cell.frameCount = count;
            cell.frameDelay = delay;
        }
    }
    pfClose(f);
    return 0;
}
