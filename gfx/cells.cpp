#include "gfx/cells.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>

#include "core/gamestate.h"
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
    if (shown == 0 || !validCell(shown)) blitCell(cell, x, y);
    else blitCell(cellTable[shown], x, y);
}

// What the sheet being read made, for its summary line.
static int sheetCells = 0;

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
    if (options.logDetail) printf("New bitmap loaded %d ( %s )\n", n, path);
    const BitmapEntry* bmp =
        first.bitmap >= 0 && first.bitmap < bitmapTable.count ? &bitmapTable.entries[first.bitmap] : nullptr;
    int bw = bmp ? bmp->width : 0, bh = bmp ? bmp->height : 0;
    if (w == 0 || h == 0) {
        first.x = first.y = 0;
        first.width = bw;
        first.height = bh;
        sheetCells++;
        return;
    }
    if (w < 0 || h < 0) return;  // no tile fits
    int cols = bw / w, rows = bh / h, made = 0;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            if (limit > 0 && made >= limit) return;
            int id = n + made;
            if (!validCell(id)) {
                printf("ERROR: cutting %s runs past cell %d, the rest is dropped!\n", path, CELL_COUNT - 1);
                return;
            }
            Cell& cell = cellTable[id];
            cell.bitmap = first.bitmap;
            cell.x = c * w;
            cell.y = r * h;
            cell.width = w;
            cell.height = h;
            // By number: a cell's number as a byte may be a control character.
            if (options.logDetail) printf("... added cell %d\n", id);
            sheetCells++;
            made++;
        }
    }
}

int loadCellSheet(const char* path) {
    resetCellTable();
    sheetCells = 0;
    if (readCellSheetLines(path, readSheetLine, true) != 0) {
        printf("ERROR: No such file %s!\n", path);
        return -1;
    }
    int animated = 0;
    for (int i = 0; i < CELL_COUNT; i++) animated += cellTable[i].frameCount > 0 ? 1 : 0;
    printf("Cells: %d from %d bitmaps, %d animated (%s)\n", sheetCells, bitmapTable.count, animated, path);
    return 0;
}
