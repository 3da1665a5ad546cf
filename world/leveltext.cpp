#include "world/leveltext.h"

#include <cstdio>
#include <cstring>

#include "pack/lines.h"
#include "world/monsters.h"

namespace {

constexpr int LEVEL_LINE_MAX = 80;

char* readLine(char* buf, PackedFile f, std::string* whole = nullptr) {
    return pfReadLine(buf, LEVEL_LINE_MAX, f, whole);
}

// Reads the 15 grid rows. True when the file did not end inside the grid.
bool readGrid(LevelText* t, PackedFile f) {
    char rest[LEVEL_LINE_MAX];
    for (int row = 0; row < GRID_ROWS; row++) {
        bool lineEnded = false;
        for (int col = 0; col < GRID_COLS; col++) {
            unsigned char ch = 0;
            if (pfRead(&ch, 1, 1, f) != 1) return false;
            if (ch == '\n' || ch == '\r') {
                // A short line: the rest of the row is empty.
                if (ch == '\r') readLine(rest, f);
                lineEnded = true;
                break;
            }
            t->grid[row][col] = ch;
            t->rowLength[row] = col + 1;
        }
        if (!lineEnded && !readLine(rest, f) && row < GRID_ROWS - 1) return false;
        t->rowsRead = row + 1;
    }
    return true;
}

// The raw records of a MONSTERS section: whole ones only, as many as the
// line names or the file holds, then the rest of their line.
void readRecords(LevelText::Line* l, int n, PackedFile f) {
    unsigned char rec[sizeof(Monster)];
    for (int i = 0; i < n; i++) {
        if (pfRead(rec, 1, sizeof rec, f) != sizeof rec) break;
        l->records.append(reinterpret_cast<const char*>(rec), sizeof rec);
        l->recordCount++;
    }
    char rest[80];
    if (pfGets(rest, sizeof rest, f)) l->afterRecords = rest;
}

}  // namespace

std::string firstWordOf(const std::string& line) {
    char word[32] = {0};
    std::sscanf(line.c_str(), " %31s", word);
    return word;
}

void readLevelText(PackedFile f, LevelText* out) {
    *out = LevelText();
    char line[LEVEL_LINE_MAX];
    if (readLine(line, f)) out->title = line;
    out->gridComplete = readGrid(out, f);
    if (!out->gridComplete) return;
    for (;;) {
        LevelText::Line l;
        l.offset = pfTell(f);
        if (!readLine(line, f, &l.whole)) break;
        l.text = line;
        const std::string word = firstWordOf(l.text);
        int n;
        if (word == "MONSTERS" && std::sscanf(line, " MONSTERS %d", &n) == 1) readRecords(&l, n, f);
        out->lines.push_back(l);
        if (word == "CRYSTALS") {
            out->hasCrystals = true;
            char peek[2];
            out->moreAfterCrystals = pfGets(peek, sizeof peek, f) != nullptr;
            break;
        }
    }
}

void readLevelText(const std::string& bytes, LevelText* out) {
    PackedFile f = pfOpenMemory(bytes, "r");
    if (!f) {
        *out = LevelText();
        return;
    }
    readLevelText(f, out);
    pfClose(f);
}
