#include "gfx/cells.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>

#include "app/core/gamestate.h"
#include "gfx/video.h"
#include "pack/vfile.h"

static bool validCell(int n) { return n >= 0 && n < CELL_COUNT; }

const Cell* cellAt(int n) { return validCell(n) ? &cellTable[n] : nullptr; }

void blitCell(const Cell& cell, int x, int y) {
    if (cell.bitmap <= 0) return;
    blitRect(bitmapSurface(cell.bitmap), cell.x, cell.y, cell.width, cell.height, x, y, game.screen);
}

void drawCell(const Cell& cell, int x, int y, int frame) {
    if (cell.bitmap <= 0) return;
    if (frame == -1) frame = cell.currentFrame;
    int shown = frame >= 0 && frame < CELL_MAX_FRAMES ? cell.frames[frame] : 0;
    if (shown == 0 || !validCell(shown))
        blitCell(cell, x, y);
    else
        blitCell(cellTable[shown], x, y);
}

// "N path W H [L]": cuts a bitmap into Cells N, N+1, ... row by row.
static void readSheetLine(const char* line) {
    int n = 0, w = 0, h = 0, limit = 0;
    char path[80] = {0};
    if (std::sscanf(line, "%d %79s %d %d %d", &n, path, &w, &h, &limit) < 4) {
        printf("ERROR: cell sheet line needs a cell, a bitmap and a tile size: %.*s\n",
               static_cast<int>(std::strcspn(line, "\r\n")), line);
        return;
    }
    if (!validCell(n)) {
        printf("ERROR: cell %d is outside 0..%d, line ignored!\n", n, CELL_COUNT - 1);
        return;
    }
    Cell& first = cellTable[n];
    std::memcpy(first.name, path, sizeof path);
    first.bitmap = findOrLoadBitmap(path);
    printf("New bitmap loaded %d ( %s )\n", n, path);
    const BitmapEntry* bmp = first.bitmap >= 0 && first.bitmap < bitmapTable.count
                                 ? &bitmapTable.entries[first.bitmap]
                                 : nullptr;
    int bw = bmp ? bmp->width : 0, bh = bmp ? bmp->height : 0;
    if (w == 0 || h == 0) {
        first.x = first.y = 0;
        first.width = bw;
        first.height = bh;
        return;
    }
    if (w < 0 || h < 0) return;  // no tile fits
    int cols = bw / w, rows = bh / h, made = 0;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            if (limit > 0 && made >= limit) return;
            int id = n + made;
            if (!validCell(id)) {
                printf("ERROR: cutting %s runs past cell %d, the rest is dropped!\n", path,
                       CELL_COUNT - 1);
                return;
            }
            Cell& cell = cellTable[id];
            cell.bitmap = first.bitmap;
            cell.x = c * w;
            cell.y = r * h;
            cell.width = w;
            cell.height = h;
            printf("... added cell %c\n", id);
            made++;
        }
    }
}

// Checks the head of an animation line; false when it is to be ignored.
static bool animationHead(int c, int& count) {
    printf("Readed animation %d with %d frames\n", c, count);
    if (!validCell(c)) {
        printf("ERROR: animation of cell %d, outside 0..%d, ignored!\n", c, CELL_COUNT - 1);
        return false;
    }
    if (count < 0) {
        printf("ERROR: negative frame count in cell %d (%d frames), ignored!\n", c, count);
        return false;
    }
    if (count > CELL_MAX_FRAMES) {
        printf("ERROR: more animation frames than you can get in cell %d (%d frames)!\n", c, count);
        count = CELL_MAX_FRAMES;
    }
    return true;
}

// One line of up to 79 characters; the rest of a longer line is dropped,
// so it cannot pass for the next line.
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

int loadCellSheet(const char* path) {
    resetCellTable();
    PackedFile f = pfOpen(path, "r");
    if (!f) {
        printf("ERROR: No such file %s!\n", path);
        return -1;
    }
    char line[80];
    while (pfGets(line, sizeof line, f)) {
        char word[80] = {0};
        int lead = 0, c = 0, count = 0, delay = 0;
        if (std::sscanf(line, "%79s", word) == 1 && std::strcmp(word, "END") == 0) break;
        if (std::sscanf(line, "%d", &lead) == 1) {
            readSheetLine(line);
        } else if (std::sscanf(line, "ANIMATION %d %d %d", &c, &count, &delay) == 3) {
            if (!animationHead(c, count)) continue;
            if (c + count > CELL_COUNT) {
                count = CELL_COUNT - c;
                printf("ERROR: animation of cell %d runs past cell %d, %d frames kept!\n", c,
                       CELL_COUNT - 1, count);
            }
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
                if (std::sscanf(frameLine, "%d", &frame) != 1) continue;
                if (!validCell(frame)) {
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
