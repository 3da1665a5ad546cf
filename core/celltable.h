// The CellTable: 350 numbered pictures with optional animation. This header
// carries no SDL types so that the headless world can read frame counts.
#pragma once
#include <cstdint>

constexpr int CELL_COUNT = 350;
constexpr int CELL_MAX_FRAMES = 24;

struct Cell {
    char name[80] = {0};
    int32_t bitmap = 0;  // BitmapTable index; drawn only when > 0
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t frames[CELL_MAX_FRAMES] = {0};  // 0 means this Cell itself
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    int32_t nextFrameTime = 0;
    int32_t frameDelay = 100;
};

extern Cell cellTable[CELL_COUNT];

void resetCellTable();
void advanceCellAnimation(Cell& cell);

// Reads a cell sheet line by line until "END": lines that begin with a number
// go to `sheetLine` (skipped when null), "ANIMATION"/"ANIM" lines set frames,
// frameCount and frameDelay. Bad numbers are ignored or clipped, with a
// message when `report` is set. -1 when the sheet cannot be opened.
int readCellSheetLines(const char* path, void (*sheetLine)(const char* line), bool report);
