// The one reader of the level text format: a level file, a quick save or
// text from memory becomes a LevelText, read exactly as the game reads it.
// The game builds its Level from it (loadLevel), the editor its document,
// the lint its findings.
#pragma once
#include <string>
#include <vector>

#include "pack/vfile.h"
#include "world/object.h"

struct LevelText {
    // As the game keeps it: at most 79 bytes, with its line break when it fits.
    std::string title;
    // The grid's bytes, row by row; 0 where a row's line ended early.
    unsigned char grid[GRID_ROWS][GRID_COLS] = {};
    int rowLength[GRID_ROWS] = {};  // bytes before a row's line ended
    // Every row was read (the file did not end inside the grid).
    bool gridComplete = false;
    int rowsRead = 0;

    // A line after the grid, up to and including CRYSTALS.
    struct Line {
        std::string text;   // as the game reads it: at most 79 bytes
        std::string whole;  // the whole line as it stands in the file
        long offset = 0;    // where it starts in the file
        // "MONSTERS n": the raw records that follow and the rest of their line.
        std::string records, afterRecords;
        int recordCount = 0;  // whole records read
    };
    std::vector<Line> lines;
    bool hasCrystals = false;        // the last line is the CRYSTALS line
    bool moreAfterCrystals = false;  // anything follows it (never read by the game)

    // What the game makes of it: 0 read, 1 not (incomplete, no CRYSTALS).
    int result() const { return gridComplete && hasCrystals ? 0 : 1; }
};

// The first blank-delimited word of a line (at most 31 characters).
std::string firstWordOf(const std::string& line);
// Reads the level text from the stream's start. The stream stays open.
void readLevelText(PackedFile f, LevelText* out);
// The same on bytes held in memory.
void readLevelText(const std::string& bytes, LevelText* out);
