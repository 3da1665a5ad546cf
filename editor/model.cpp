#include "editor/model.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

#include "pack/playerfiles.h"
#include "pack/vfile.h"

#include "world/leveltext.h"

namespace {

bool inside(int col, int row) { return col >= 0 && col < EDIT_COLS && row >= 0 && row < EDIT_ROWS; }
int cellIndex(int col, int row) { return row * EDIT_COLS + col; }

// Drops line ends only; trailing spaces stay part of the text.
std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

LevelDoc::LevelDoc() {
    for (int r = 0; r < EDIT_ROWS; r++)
        for (int c = 0; c < EDIT_COLS; c++)
            grid[r][c] = (r == 0 || c == 0 || r == EDIT_ROWS - 1 || c == EDIT_COLS - 1) ? '+' : ' ';
    grid[1][1] = 'S';
}

bool LevelDoc::operator==(const LevelDoc& o) const {
    // The grid is raw bytes with no terminator or padding, so memcmp compares exactly its 300
    // cells.
    return title == o.title && std::memcmp(grid, o.grid, sizeof grid) == 0 && target == o.target &&
           music == o.music && graphic == o.graphic && demo == o.demo && decos == o.decos &&
           links == o.links && extra == o.extra;
}

// Outside the grid the answer is 0, which no cell gets from parseLevel, so callers can tell it
// from an empty cell.
char LevelDoc::at(int col, int row) const { return inside(col, row) ? grid[row][col] : 0; }

std::string formatLevel(const LevelDoc& d) {
    std::string out = d.title + "\n";
    for (int r = 0; r < EDIT_ROWS; r++) {
        // Rows have no closing NUL, so the length must be given.
        out.append(d.grid[r], EDIT_COLS);
        out += '\n';
    }
    char buf[96];
    for (const auto& l : d.links) {
        // Cell numbers go out as column then row: a pad at 43 is written as "3 2".
        std::snprintf(buf, sizeof buf, "TELEPORT %d %d %d %d\n", l.first % EDIT_COLS, l.first / EDIT_COLS,
                      l.second % EDIT_COLS, l.second / EDIT_COLS);
        out += buf;
    }
    if (d.demo) out += "DEMO\n";
    if (d.graphic) out += "GRAPHIC " + std::to_string(d.graphic) + "\n";
    if (!d.music.empty()) out += "MUSIC " + d.music + "\n";
    for (const EditDeco& e : d.decos) {
        std::snprintf(buf, sizeof buf, "DECOXY %d %d %d %d\n", e.x, e.y, e.cell, e.layer);
        out += buf;
    }
    for (const std::string& x : d.extra) out += x + "\n";
    // CRYSTALS has to be the last line, because parseLevel stops reading there.
    out += "CRYSTALS " + std::to_string(d.target) + "\n";
    return out;
}

int parseLevel(const std::string& text, LevelDoc* out, std::string* error) {
    if (text.empty()) {
        *error = "the file is empty";
        return -1;
    }
    LevelText t;
    readLevelText(text, &t);
    if (!t.gridComplete) {
        *error = "the file ends inside the grid (row " + std::to_string(t.rowsRead) + ")";
        return -1;
    }
    LevelDoc d;
    d.music.clear();
    d.target = 0;
    // The game keeps at most 79 characters of the title.
    d.title = trimEnd(t.title);
    for (int r = 0; r < EDIT_ROWS; r++)
        for (int c = 0; c < EDIT_COLS; c++) {
            // A NUL leaves the cell empty, as a space does.
            const char ch = c < t.rowLength[r] ? static_cast<char>(t.grid[r][c]) : ' ';
            d.grid[r][c] = ch == 0 ? ' ' : ch;
        }
    std::vector<std::pair<int, int>> teleports;
    for (const LevelText::Line& line : t.lines) {
        // The game's reading of the line decides what it means; a line kept
        // as it is keeps all of itself.
        const char* l = line.text.c_str();
        const std::string w = firstWordOf(line.text);
        int a, b, c, e;
        if (w == "CRYSTALS") {
            if (std::sscanf(l, " CRYSTALS %d", &a) == 1) d.target = a;
            break;
        } else if (w == "TELEPORT" && std::sscanf(l, " TELEPORT %d %d %d %d", &a, &b, &c, &e) == 4 &&
                   inside(a, b) && inside(c, e)) {
            teleports.push_back({cellIndex(a, b), cellIndex(c, e)});
        } else if (w == "DEMO") {
            d.demo = true;
        } else if (w == "MUSIC") {
            char name[80];
            if (std::sscanf(l, " MUSIC %79s", name) == 1) d.music = name;
        } else if (w == "GRAPHIC" && std::sscanf(l, " GRAPHIC %d", &a) == 1) {
            d.graphic = a;
        } else if (w == "DECO" && std::sscanf(l, " DECO %d %d %d %d", &a, &b, &c, &e) == 4) {
            d.decos.push_back({a * 40, b * 40, c, e});
        } else if (w == "DECOXY" && std::sscanf(l, " DECOXY %d %d %d %d", &a, &b, &c, &e) == 4) {
            d.decos.push_back({a, b, c, e});
        } else if (!trimEnd(line.whole).empty()) {
            // A saved game's monster records go back as they came.
            std::string kept = trimEnd(line.whole);
            if (line.recordCount > 0 || !line.afterRecords.empty())
                kept += "\n" + line.records + trimEnd(line.afterRecords);
            d.extra.push_back(kept);
        }
    }
    if (!t.hasCrystals) {
        *error = "no CRYSTALS line: the game would not read this level";
        return -1;
    }
    // A link only means something on a pad; the game keeps the last line.
    for (const auto& tp : teleports)
        if (d.grid[tp.first / EDIT_COLS][tp.first % EDIT_COLS] == 'P') d.links[tp.first] = tp.second;
    *out = d;
    return 0;
}

int readTextFile(const std::string& path, std::string* text, std::string* error) {
    // The game's file layer: a plain regular file (never a FIFO or a device)
    // of at most 1 MiB; the author's own file before a mounted archive's.
    struct stat st;
    const bool plain = lstat(path.c_str(), &st) == 0;
    PackedFile f = plain ? pfOpenPlain(path.c_str(), "rb") : pfOpen(path.c_str(), "rb");
    if (!f) {
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) *error = path + " is not a plain file";
        else *error = "cannot open " + path;
        return -1;
    }
    text->clear();
    char buf[65536];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0) {
        text->append(buf, n);
        if (text->size() > TEXT_FILE_LIMIT) {
            pfClose(f);
            *error = path + " is too large to be a level";
            return -1;
        }
    }
    pfClose(f);
    return 0;
}

int loadLevelDoc(const std::string& path, LevelDoc* out, std::string* error) {
    std::string text;
    if (readTextFile(path, &text, error) != 0) return -1;
    return parseLevel(text, out, error);
}

int writeTextFile(const std::string& path, const std::string& text, std::string* error) {
    // The game's safe write: a fresh temporary file (never through a link),
    // synced, renamed over the old one; a file of the game folder under the
    // folder's lock.
    std::unique_ptr<PlayerFileLock> lock;
    if (!path.empty() && path[0] != '/') lock.reset(new PlayerFileLock);
    PackedFile f = pfCreate(path.c_str());
    if (f) pfWrite(text.data(), 1, text.size(), f);
    if (!f || pfCommit(f) != 0) {
        *error = "cannot write " + path;
        return -1;
    }
    return 0;
}

const std::vector<PaletteEntry>& palette() { return gridGlyphs(); }

// Returns null for a byte the table does not list, which a grid read from a file may well hold.
const PaletteEntry* paletteEntry(char ch) {
    for (const PaletteEntry& e : palette())
        if (e.ch == ch) return &e;
    return nullptr;
}

// Dropping the stroke depth ends a stroke still open, so later edits get undo steps of their own.
// The revision goes up instead of back to zero, so views notice the new document.
void Editor::reset(const LevelDoc& doc) {
    doc_ = doc;
    saved_ = doc;
    undo_.clear();
    redo_.clear();
    sel_ = Rect();
    strokeDepth_ = 0;
    changed();
}

void Editor::replace(const LevelDoc& doc) {
    if (doc == doc_) return;
    checkpoint();
    doc_ = doc;
    changed();
}

// Keeps the state before a change; inside a stroke only the first change.
void Editor::checkpoint() {
    // In a drag over ten cells, the first paint stores the document and the other nine return
    // here, so one undo takes back the whole drag.
    if (strokeDepth_ > 0) {
        if (strokeSaved_) return;
        strokeSaved_ = true;
    }
    undo_.push_back(doc_);
    // A new edit starts a new branch: the undone states no longer follow from the current one.
    redo_.clear();
}

// The caller checks that the cell is inside, and calls checkpoint before and changed after.
// Writing a pad over a pad keeps its link.
void Editor::setCell(int col, int row, char ch) {
    int i = cellIndex(col, row);
    doc_.grid[row][col] = ch;
    // A link belongs to its pad: it goes when the pad goes.
    if (ch != 'P') doc_.links.erase(i);
}

void Editor::paint(int col, int row, char ch) {
    // Painting the byte already there adds no undo step, so dragging back and forth over one cell
    // costs nothing.
    if (!inside(col, row) || doc_.grid[row][col] == ch) return;
    checkpoint();
    setCell(col, row, ch);
    changed();
}

void Editor::fillRect(const Rect& r, char ch) {
    if (r.empty()) return;
    checkpoint();
    for (int y = r.row; y < r.row + r.rows; y++)
        for (int x = r.col; x < r.col + r.cols; x++)
            if (inside(x, y)) setCell(x, y, ch);
    changed();
}

void Editor::floodFill(int col, int row, char ch) {
    if (!inside(col, row)) return;
    char from = doc_.grid[row][col];
    // Needed for the loop to end: filled cells must differ from the byte searched for, or they
    // would be taken again and again.
    if (from == ch) return;
    checkpoint();
    // A list of cells still to visit replaces recursion. It spreads to the four side neighbours,
    // not across corners.
    std::vector<int> todo{cellIndex(col, row)};
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        int c = i % EDIT_COLS, r = i / EDIT_COLS;
        // A cell can be queued by several neighbours; after its first visit it no longer matches
        // and is skipped.
        if (doc_.grid[r][c] != from) continue;
        setCell(c, r, ch);
        static const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; k++)
            if (inside(c + dc[k], r + dr[k])) todo.push_back(cellIndex(c + dc[k], r + dr[k]));
    }
    changed();
}

void Editor::select(const Rect& r) {
    Rect s = r;
    if (s.cols < 0) {
        s.col += s.cols + 1;
        s.cols = -s.cols;
    }
    if (s.rows < 0) {
        s.row += s.rows + 1;
        s.rows = -s.rows;
    }
    // Held inside the grid.
    int c0 = std::max(0, s.col), r0 = std::max(0, s.row);
    int c1 = std::min(EDIT_COLS, s.col + s.cols), r1 = std::min(EDIT_ROWS, s.row + s.rows);
    sel_ = (c1 > c0 && r1 > r0) ? Rect{c0, r0, c1 - c0, r1 - r0} : Rect();
}

Clip Editor::copy() const {
    Clip c;
    Rect r = sel_.empty() ? Rect{0, 0, EDIT_COLS, EDIT_ROWS} : sel_;
    c.cols = r.cols;
    c.rows = r.rows;
    // Cells are stored row by row, the order paste expects. Only bytes are taken, so a copied pad
    // does not bring its link.
    for (int y = r.row; y < r.row + r.rows; y++)
        for (int x = r.col; x < r.col + r.cols; x++) c.cells.push_back(doc_.grid[y][x]);
    return c;
}

void Editor::paste(const Clip& clip, int col, int row) {
    // The cell count must match the stated size, or the index below could run past the end of the
    // clip.
    if (clip.cols <= 0 || clip.rows <= 0 || clip.cells.size() != size_t(clip.cols) * clip.rows) return;
    checkpoint();
    for (int y = 0; y < clip.rows; y++)
        for (int x = 0; x < clip.cols; x++)
            if (inside(col + x, row + y)) setCell(col + x, row + y, clip.cells[size_t(y) * clip.cols + x]);
    changed();
}

void Editor::mirror(bool horizontal) {
    Rect r = sel_.empty() ? Rect{0, 0, EDIT_COLS, EDIT_ROWS} : sel_;
    checkpoint();
    // Maps a cell number to its mirrored place, and cells outside the area to themselves. With
    // columns 2 to 6 selected, column 2 goes to 2 + 5 - 1 - 0 = 6 and column 4 stays.
    auto flip = [&](int i) {
        int c = i % EDIT_COLS, w = i / EDIT_COLS;
        if (c < r.col || c >= r.col + r.cols || w < r.row || w >= r.row + r.rows) return i;
        if (horizontal) c = r.col + r.cols - 1 - (c - r.col);
        else w = r.row + r.rows - 1 - (w - r.row);
        return cellIndex(c, w);
    };
    // Reading from a copy keeps the second half of the area from picking up cells the first half
    // has already overwritten.
    LevelDoc before = doc_;
    for (int y = r.row; y < r.row + r.rows; y++)
        for (int x = r.col; x < r.col + r.cols; x++) {
            int to = flip(cellIndex(x, y));
            doc_.grid[to / EDIT_COLS][to % EDIT_COLS] = before.grid[y][x];
        }
    doc_.links.clear();
    // Both ends go through flip, each on its own: a pad outside the area whose target lies inside
    // keeps its place but follows the target.
    for (const auto& l : before.links) doc_.links[flip(l.first)] = flip(l.second);
    changed();
}

void Editor::setTitle(const std::string& t) {
    if (t == doc_.title) return;
    checkpoint();
    // The same limit of 79 characters that parseLevel applies to a title.
    doc_.title = t.substr(0, 79);
    changed();
}

void Editor::setTarget(int n) {
    if (n < 0) n = 0;
    if (n == doc_.target) return;
    checkpoint();
    doc_.target = n;
    changed();
}

void Editor::setMusic(const std::string& path) {
    if (path == doc_.music) return;
    checkpoint();
    // An empty path is allowed and makes formatLevel leave out the MUSIC line.
    doc_.music = path;
    changed();
}

void Editor::setGraphic(int set) {
    if (set < 0 || set > 2 || set == doc_.graphic) return;
    checkpoint();
    doc_.graphic = set;
    changed();
}

void Editor::addDeco(const EditDeco& d) {
    checkpoint();
    doc_.decos.push_back(d);
    changed();
}

void Editor::removeDeco(size_t index) {
    if (index >= doc_.decos.size()) return;
    checkpoint();
    doc_.decos.erase(doc_.decos.begin() + long(index));
    changed();
}

bool Editor::linkPad(int col, int row, int tcol, int trow) {
    if (!inside(col, row) || !inside(tcol, trow) || doc_.grid[row][col] != 'P') return false;
    // The game takes 0,0 for "no target".
    if (tcol == 0 && trow == 0) return false;
    auto it = doc_.links.find(cellIndex(col, row));
    // Linking to the same target again succeeds but adds no undo step.
    if (it != doc_.links.end() && it->second == cellIndex(tcol, trow)) return true;
    checkpoint();
    doc_.links[cellIndex(col, row)] = cellIndex(tcol, trow);
    changed();
    return true;
}

void Editor::beginStroke() {
    // Strokes may nest: only the outermost begin clears the flag, so inner ones join the same undo
    // step. A stroke that changes nothing stores nothing.
    if (strokeDepth_++ == 0) strokeSaved_ = false;
}

void Editor::endStroke() {
    // An end without a begin is ignored, as happens when reset came in the middle of a stroke.
    if (strokeDepth_ > 0) strokeDepth_--;
}

bool Editor::undo() {
    if (undo_.empty()) return false;
    // The current state moves to the other stack before it is replaced, so redo can bring it back.
    // saved_ is not touched: undoing back to the saved content makes modified() false again.
    redo_.push_back(doc_);
    doc_ = undo_.back();
    undo_.pop_back();
    changed();
    return true;
}

bool Editor::redo() {
    if (redo_.empty()) return false;
    undo_.push_back(doc_);
    doc_ = redo_.back();
    redo_.pop_back();
    changed();
    return true;
}
