// The editing model: a level as its author sees it (the bytes of the grid and
// the keyword lines), the editing operations and their undo history. No SDL,
// no world: the window and the tests drive it alike.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "world/kinds.h"

constexpr int EDIT_COLS = 20;
constexpr int EDIT_ROWS = 15;

struct EditDeco {
    int x = 0, y = 0, cell = 0, layer = 0;
    bool operator==(const EditDeco& o) const {
        return x == o.x && y == o.y && cell == o.cell && layer == o.layer;
    }
};

struct LevelDoc {
    std::string title = "New Cave";
    char grid[EDIT_ROWS][EDIT_COLS];
    int target = 1;
    std::string music = "data/music/cavern.mid";  // empty: no MUSIC line
    int graphic = 0;
    bool demo = false;
    std::vector<EditDeco> decos;
    std::map<int, int> links;  // pad cell (row*20+col) -> target cell
    // Lines the editor has no control for (saved-game keywords and the
    // like), written back unchanged so nothing in an opened file is lost.
    std::vector<std::string> extra;

    LevelDoc();  // a bordered empty cave with the player at 1,1
    bool operator==(const LevelDoc& o) const;
    char at(int col, int row) const;
};

// The file text in the game's format, ending with "CRYSTALS n".
std::string formatLevel(const LevelDoc& doc);
// Reads a level text as the game does (short rows are empty to their end,
// a CR ends a row, DECO cells become pixel positions). 0, or -1 with a
// message when the text has no complete grid.
int parseLevel(const std::string& text, LevelDoc* out, std::string* error);
int loadLevelDoc(const std::string& path, LevelDoc* out, std::string* error);
// A file the editor reads, through the game's file layer: the plain file when
// there is one (only a regular file, never blocking, at most 1 MiB), else a
// mounted archive's entry. 0, or -1 with a message.
int readTextFile(const std::string& path, std::string* text, std::string* error);
// The game's safe write under the folder's lock: a fresh temporary file
// beside the target (never through a link), synced and renamed over it, so a
// failed write leaves the old file whole and a link in its place is replaced,
// never followed. 0, or -1 with a message.
int writeTextFile(const std::string& path, const std::string& text, std::string* error);

using PaletteEntry = GridGlyph;
// Every byte the kind table gives a meaning, in palette order.
const std::vector<PaletteEntry>& palette();
const PaletteEntry* paletteEntry(char ch);

struct Rect {
    int col = 0, row = 0, cols = 0, rows = 0;  // cols == 0: nothing selected
    bool empty() const { return cols <= 0 || rows <= 0; }
};

struct Clip {
    int cols = 0, rows = 0;
    std::vector<char> cells;
};

// Edits with an unlimited undo history. Each call that changes the level is
// one undo step; a drag of the mouse groups its paints into one with
// beginStroke / endStroke.
class Editor {
public:
    Editor() = default;
    const LevelDoc& doc() const { return doc_; }
    // A new document: the history is cleared.
    void reset(const LevelDoc& doc);
    // The whole document replaced, as one undo step.
    void replace(const LevelDoc& doc);

    void paint(int col, int row, char ch);
    void erase(int col, int row) { paint(col, row, ' '); }
    void fillRect(const Rect& r, char ch);
    void floodFill(int col, int row, char ch);
    char pick(int col, int row) const { return doc_.at(col, row); }

    Rect selection() const { return sel_; }
    void select(const Rect& r);
    Clip copy() const;
    // Pastes with the top-left at (col, row); what lies past the grid is cut.
    void paste(const Clip& clip, int col, int row);
    // Mirrors the selection (the whole grid when nothing is selected),
    // left to right or top to bottom. Teleport links inside move with it.
    void mirror(bool horizontal);

    void setTitle(const std::string& t);
    void setTarget(int n);
    void setMusic(const std::string& path);
    void setGraphic(int set);
    void addDeco(const EditDeco& d);
    void removeDeco(size_t index);
    // Links the pad at (col, row) to a target cell; refused (false) when the
    // cell holds no pad or the target lies outside the grid.
    bool linkPad(int col, int row, int tcol, int trow);

    void beginStroke();
    void endStroke();
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Changes since the last markSaved.
    bool modified() const { return !(doc_ == saved_); }
    void markSaved() { saved_ = doc_; }
    // Bumped on every change, so views know when to redraw or re-check.
    unsigned revision() const { return revision_; }

private:
    void checkpoint();
    void setCell(int col, int row, char ch);
    void changed() { revision_++; }

    LevelDoc doc_, saved_;
    std::vector<LevelDoc> undo_, redo_;
    Rect sel_;
    int strokeDepth_ = 0;
    bool strokeSaved_ = false;
    unsigned revision_ = 0;
};
