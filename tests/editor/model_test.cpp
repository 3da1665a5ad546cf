// The editing model: each operation with its undo and redo, and the level
// text read back by the game's own reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/gamestate.h"
#include "editor/model.h"
#include "tests/support/files.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

namespace {

// Runs an edit, then checks that undo gives back the level before it and
// redo the level after it.
template <typename F>
void checkUndoRedo(Editor& ed, F edit) {
    // The states are copied because the edit and the undo change the editor's document. The helper
    // leaves the edit applied, so successive calls on one editor build on each other.
    LevelDoc before = ed.doc();
    edit();
    LevelDoc after = ed.doc();
    // The edit has to change something. A no-op records no step, and the undo below would then
    // take back an earlier edit.
    ASSERT_FALSE(before == after);
    ASSERT_TRUE(ed.undo());
    EXPECT_TRUE(ed.doc() == before);
    ASSERT_TRUE(ed.redo());
    EXPECT_TRUE(ed.doc() == after);
}

TEST(EditorModel, NewLevelIsABorderedEmptyCave) {
    LevelDoc d;
    for (int r = 0; r < EDIT_ROWS; r++)
        for (int c = 0; c < EDIT_COLS; c++) {
            // The cave is walled on all four sides, with the player's start in the first inside
            // cell and the rest empty.
            bool border = r == 0 || c == 0 || r == EDIT_ROWS - 1 || c == EDIT_COLS - 1;
            char want = border ? '+' : (r == 1 && c == 1 ? 'S' : ' ');
            EXPECT_EQ(d.at(c, r), want) << c << "," << r;
        }
}

TEST(EditorModel, EveryOperationUndoesAndRedoes) {
    Editor ed;
    checkUndoRedo(ed, [&] { ed.paint(3, 3, '0'); });
    // The order of the calls matters: this erase has something to remove only because the line
    // above put a crystal at 3,3.
    checkUndoRedo(ed, [&] { ed.erase(3, 3); });
    checkUndoRedo(ed, [&] { ed.fillRect(Rect{2, 2, 4, 3}, '-'); });
    // A Rect is column, row, width, height, so 2,2,4,3 covers columns 2 to 5 and rows 2 to 4. Cell
    // 5,4 is its last corner and 6,4 lies just outside.
    EXPECT_EQ(ed.doc().at(5, 4), '-');
    EXPECT_EQ(ed.doc().at(6, 4), ' ');
    checkUndoRedo(ed, [&] { ed.floodFill(10, 10, '*'); });
    ed.select(Rect{2, 2, 2, 2});
    Clip c = ed.copy();
    // The copied block is all '-' from the rectangle, while the flood has turned the area around
    // 8,8 into '*', so the paste makes a visible change.
    checkUndoRedo(ed, [&] { ed.paste(c, 8, 8); });
    // With an empty selection the mirror works on the whole grid. Flipping only the uniform 2 by 2
    // block would change nothing and fail the helper's first check.
    ed.select(Rect());
    checkUndoRedo(ed, [&] { ed.mirror(true); });
    checkUndoRedo(ed, [&] { ed.setTitle("Deep Hollow"); });
    checkUndoRedo(ed, [&] { ed.setTarget(7); });
    checkUndoRedo(ed, [&] { ed.setMusic("data/music/pursuit.mid"); });
    checkUndoRedo(ed, [&] { ed.setGraphic(2); });
    checkUndoRedo(ed, [&] { ed.addDeco({13, 57, 225, 1}); });
    // Index 0 is valid because the line above has just added a decoration.
    checkUndoRedo(ed, [&] { ed.removeDeco(0); });
    // linkPad works only on a cell holding a pad, so one is painted first. This paint is a history
    // step of its own, which the loop below also takes back.
    ed.paint(4, 4, 'P');
    checkUndoRedo(ed, [&] { ed.linkPad(4, 4, 9, 9); });
    // All of it undoes back to the new cave, and nothing more.
    while (ed.undo()) {
    }
    EXPECT_TRUE(ed.doc() == LevelDoc());
    EXPECT_FALSE(ed.undo());
}

TEST(EditorModel, PickReadsTheGridAndNoOpsLeaveNoHistory) {
    Editor ed;
    ed.paint(5, 6, 'J');
    EXPECT_EQ(ed.pick(5, 6), 'J');
    ed.paint(5, 6, 'J');      // unchanged
    ed.paint(25, 6, 'J');     // outside
    ed.floodFill(5, 6, 'J');  // same kind
    ed.setGraphic(3);         // not a set
    ASSERT_TRUE(ed.undo());
    EXPECT_FALSE(ed.canUndo());
}

TEST(EditorModel, AStrokeIsOneUndoStep) {
    Editor ed;
    ed.beginStroke();
    // Eight separate paints, columns 2 to 9, are joined by the begin and end calls into the one
    // step undone below.
    for (int c = 2; c < 10; c++) ed.paint(c, 5, '-');
    ed.endStroke();
    ASSERT_TRUE(ed.undo());
    EXPECT_TRUE(ed.doc() == LevelDoc());
    EXPECT_FALSE(ed.canUndo());
}

TEST(EditorModel, NewEditDropsTheRedoHistory) {
    Editor ed;
    ed.paint(2, 2, '0');
    ed.undo();
    ed.paint(3, 3, '1');
    // The undone crystal at 2,2 could be redone until the paint at 3,3 began a new line of
    // history.
    EXPECT_FALSE(ed.redo());
}

TEST(EditorModel, FloodFillReachesTheBorderAndStopsAtIt) {
    Editor ed;
    // The grid is made uniform, edges included, so the fill has to run along all four borders
    // without leaving the array.
    LevelDoc d;
    for (int r = 0; r < EDIT_ROWS; r++)
        for (int c = 0; c < EDIT_COLS; c++) d.grid[r][c] = '-';
    d.grid[7][0] = ' ';  // a hole in the left edge joins nothing outside
    ed.reset(d);
    ed.floodFill(0, 0, '+');
    for (int r = 0; r < EDIT_ROWS; r++)
        for (int c = 0; c < EDIT_COLS; c++) EXPECT_EQ(ed.doc().at(c, r), (r == 7 && c == 0) ? ' ' : '+');
    // From the corner of a bordered cave: only the wall ring changes.
    ed.reset(LevelDoc());
    // The '+' ring is joined along the edges, so the fill gets from 0,0 round to the opposite
    // corner 19,14, while the inside cell 1,2 is of another kind and stays empty.
    ed.floodFill(0, 0, 'X');
    EXPECT_EQ(ed.doc().at(19, 14), 'X');
    EXPECT_EQ(ed.doc().at(1, 2), ' ');
}

TEST(EditorModel, PasteIsClippedAtTheBorder) {
    Editor ed;
    // Columns and rows 1 to 3 are filled, which also covers the S at 1,1, so the copied 3 by 3
    // clip is crystals throughout.
    ed.fillRect(Rect{1, 1, 3, 3}, '0');
    ed.select(Rect{1, 1, 3, 3});
    Clip c = ed.copy();
    ASSERT_EQ(c.cols, 3);
    ed.paste(c, 18, 13);  // two of three columns and rows fit
    EXPECT_EQ(ed.doc().at(18, 13), '0');
    EXPECT_EQ(ed.doc().at(19, 14), '0');
    // Clip cell 2,2 lands on 0,0. Grid cell 1,0 would need clip column 3, which does not exist, so
    // the wall there stays.
    ed.paste(c, -2, -2);  // only the bottom-right corner lands
    EXPECT_EQ(ed.doc().at(0, 0), '0');
    EXPECT_EQ(ed.doc().at(1, 0), '+');
}

TEST(EditorModel, SelectionIsHeldInsideTheGrid) {
    Editor ed;
    ed.select(Rect{18, 13, 5, 5});
    // Columns 18 to 22 are cut at the last column, 19, leaving 2. Rows 13 to 17 are cut at row 14,
    // leaving 2 as well.
    EXPECT_EQ(ed.selection().cols, 2);
    EXPECT_EQ(ed.selection().rows, 2);
    // A negative size counts back from the starting cell and includes it: 3 columns ending at 5
    // begin at 3, and 2 rows ending at 5 begin at 4.
    ed.select(Rect{5, 5, -3, -2});  // dragged up and left
    EXPECT_EQ(ed.selection().col, 3);
    EXPECT_EQ(ed.selection().row, 4);
    // A rectangle wholly off the grid ends up empty and is not moved to the nearest edge.
    ed.select(Rect{30, 30, 2, 2});
    EXPECT_TRUE(ed.selection().empty());
}

TEST(EditorModel, MirrorMovesCellsAndLinks) {
    Editor ed;
    ed.paint(2, 3, 'P');
    ed.linkPad(2, 3, 5, 3);
    // Nothing is selected, so the whole 20-column grid flips and column c goes to 19 - c: the pad
    // from 2 to 17, its target from 5 to 14, the S from 1 to 18.
    ed.mirror(true);
    EXPECT_EQ(ed.doc().at(17, 3), 'P');
    EXPECT_EQ(ed.doc().at(1, 1), ' ');
    EXPECT_EQ(ed.doc().at(18, 1), 'S');
    // Links are stored as row * 20 + column for both the pad and its target, so the mirror must
    // rewrite the key as well as the value: the pad is now 77 and the target 74.
    ASSERT_EQ(ed.doc().links.count(3 * 20 + 17), 1u);
    EXPECT_EQ(ed.doc().links.at(3 * 20 + 17), 3 * 20 + 14);
    // Now only rows 1 to 4 flip, top to bottom, so row r goes to 5 - r. Pad and target both lie
    // inside the selection and move from row 3 to row 2, giving 57 and 54.
    ed.select(Rect{1, 1, 18, 4});
    ed.mirror(false);
    EXPECT_EQ(ed.doc().at(17, 2), 'P');
    EXPECT_EQ(ed.doc().links.at(2 * 20 + 17), 2 * 20 + 14);
}

TEST(EditorModel, TeleportLinksGoWithTheirPad) {
    Editor ed;
    ed.paint(4, 4, 'P');
    ed.paint(8, 4, 'P');
    ed.paint(12, 4, 'P');
    ed.paint(16, 4, 'P');
    ASSERT_TRUE(ed.linkPad(4, 4, 10, 10));
    ASSERT_TRUE(ed.linkPad(8, 4, 4, 4));
    ASSERT_TRUE(ed.linkPad(12, 4, 3, 3));
    ASSERT_TRUE(ed.linkPad(16, 4, 2, 2));
    EXPECT_FALSE(ed.linkPad(5, 5, 1, 2));   // no pad there
    EXPECT_FALSE(ed.linkPad(4, 4, 20, 2));  // off the grid
    EXPECT_FALSE(ed.linkPad(4, 4, 0, 0));   // the game reads 0,0 as none
    ed.erase(4, 4);                         // painted over
    ed.fillRect(Rect{8, 4, 1, 1}, '-');     // filled over
    ed.floodFill(12, 4, '0');               // flooded over
    Clip wall{1, 1, {'+'}};
    ed.paste(wall, 16, 4);  // pasted over
    EXPECT_TRUE(ed.doc().links.empty());
    // Undo brings the pad back with its link.
    ed.undo();
    EXPECT_EQ(ed.doc().links.count(4 * 20 + 16), 1u);
}

TEST(EditorModel, ModifiedFollowsSaves) {
    Editor ed;
    EXPECT_FALSE(ed.modified());
    ed.paint(2, 2, '0');
    EXPECT_TRUE(ed.modified());
    ed.markSaved();
    EXPECT_FALSE(ed.modified());
    // Undoing past the save gives back the new cave, yet this counts as modified: the comparison
    // is with what was saved, not with how the editor started.
    ed.undo();
    EXPECT_TRUE(ed.modified());
}

// A document with every grid character and every keyword the editor writes.
LevelDoc everything() {
    LevelDoc d;
    d.title = "All Kinds";
    int i = 0;
    for (const PaletteEntry& e : palette()) {
        // The default document already has its S at 1,1, and a level may hold only one.
        if (e.ch == 'S') continue;
        // The entries run through columns 1 to 18 from row 2 on, inside the walls: entry 17 lands
        // on column 18 of row 2, entry 18 on column 1 of row 3.
        int c = 1 + i % 18, r = 2 + i / 18;
        d.grid[r][c] = e.ch;
        i++;
    }
    // This pad is placed after the loop at a known cell, so the link has a fixed source: key 210
    // is column 10, row 10, and value 243 is column 3, row 12.
    d.grid[10][10] = 'P';
    d.links[10 * 20 + 10] = 12 * 20 + 3;
    d.target = 9;
    d.music = "data/music/machinery.mid";
    d.graphic = 2;
    // The positions include zero, a negative value and both layers, so signs and defaults are
    // tested on the way through the text.
    d.decos = {{0, 0, 221, 0}, {333, 17, 240, 1}, {-5, 590, 229, 0}};
    return d;
}

std::string writeTemp(const std::string& text) {
    char path[] = "/tmp/gd-editor-test-XXXXXX";
    // mkstemp creates the file and puts its name into the array. The caller has to unlink the
    // returned path.
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    return path;
}

TEST(EditorFiles, SavedLevelReadsBackInTheGameCellForCell) {
    LevelDoc d = everything();
    std::string path = writeTemp(formatLevel(d));
    // Music is off in the options, but the level must still report the song named in the file, as
    // checked further down.
    options.music = 0;
    Player player;
    // The loader places the start through game.player, so it needs a Player before the call. The
    // pointer is cleared at the end because this object lives only as long as the test.
    game.player = &player;
    Level level;
    ASSERT_EQ(loadLevel(&level, path.c_str()), 0);
    for (int r = 0; r < EDIT_ROWS; r++)
        for (int c = 0; c < EDIT_COLS; c++) {
            char ch = d.grid[r][c];
            // slot takes the column first, the grid the row first.
            const LevelObject* o = level.slot(c, r)->object;
            int kind = kindForChar(static_cast<unsigned char>(ch));
            // A negative kind marks a character that makes no object in the grid, so its slot must
            // be empty. The start and the monsters are checked separately below.
            if (kind >= 0) {
                ASSERT_NE(o, nullptr) << "'" << ch << "' at " << c << "," << r;
                EXPECT_EQ(o->fileChar, ch);
            } else {
                EXPECT_EQ(o, nullptr) << "'" << ch << "' at " << c << "," << r;
            }
        }
    EXPECT_EQ(player.col, 1);
    EXPECT_EQ(player.row, 1);
    int monsters = 0;
    for (int i = 0; i < level.monsters->monsterCount; i++) {
        const Monster& m = level.monsters->slots[i];
        // The kind is the distance from 'm', so a monster of kind 2 must stand where the document
        // has 'o'.
        EXPECT_EQ(d.grid[m.row][m.col], 'm' + m.kind);
        monsters++;
    }
    EXPECT_EQ(monsters, 4);
    // The stored target 243 comes back split: 243 / 20 is row 12, the remainder is column 3.
    EXPECT_EQ(level.slot(10, 10)->object->targetCol, 3);
    EXPECT_EQ(level.slot(10, 10)->object->targetRow, 12);
    EXPECT_EQ(level.crystalTarget, 9);
    EXPECT_EQ(level.graphicSet, 2);
    EXPECT_EQ(level.hasMusic, 1);
    EXPECT_STREQ(level.musicName, "data/music/machinery.mid");
    // The game keeps the title's line end, which the editor's document does not hold.
    EXPECT_STREQ(level.title, "All Kinds\n");
    ASSERT_EQ(level.decorationCount, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(level.decorations[i].x, d.decos[size_t(i)].x);
        EXPECT_EQ(level.decorations[i].y, d.decos[size_t(i)].y);
        EXPECT_EQ(level.decorations[i].cell, d.decos[size_t(i)].cell);
        EXPECT_EQ(level.decorations[i].layer, d.decos[size_t(i)].layer);
    }
    freeLevel(&level);
    game.player = nullptr;
    unlink(path.c_str());
}

TEST(EditorFiles, TextRoundTripsThroughTheEditor) {
    LevelDoc d = everything();
    // These fields belong to backdrops and saved games. The lint objects to them, but reading and
    // writing must not lose them.
    d.demo = true;
    d.extra = {"LEVEL 3", "GOTCRYSTALS 2"};
    LevelDoc back;
    std::string err;
    ASSERT_EQ(parseLevel(formatLevel(d), &back, &err), 0) << err;
    EXPECT_TRUE(back == d);
    EXPECT_EQ(formatLevel(back), formatLevel(d));
}

TEST(EditorFiles, ReadsAsTheGameDoes) {
    // Short rows are empty to their end, a CR ends a row, DECO is in cells,
    // a TELEPORT for a cell without a pad is dropped.
    std::string text = "T\n+++\n+S\r\n";
    // Rows are written 24 wide, and the 4 characters beyond column 19 must be ignored, not carried
    // into the next row.
    for (int r = 2; r < EDIT_ROWS; r++) text += "++++++++++++++++++++++++\n";
    text += "DECO 2 3 230 1\nTELEPORT 5 5 6 6\nCRYSTALS 4\nignored\n";
    LevelDoc d;
    std::string err;
    ASSERT_EQ(parseLevel(text, &d, &err), 0) << err;
    EXPECT_EQ(std::string(d.grid[0], 20), "+++                 ");
    EXPECT_EQ(std::string(d.grid[1], 20), "+S                  ");
    EXPECT_EQ(std::string(d.grid[2], 20), "++++++++++++++++++++");
    ASSERT_EQ(d.decos.size(), 1u);
    // One decoration cell is 40 units, so DECO 2 3 becomes x 80 and y 120.
    EXPECT_EQ(d.decos[0].x, 80);
    EXPECT_EQ(d.decos[0].y, 120);
    EXPECT_TRUE(d.links.empty());
    EXPECT_EQ(d.target, 4);
    // A new document starts with a song. Parsing must clear it when the text has no MUSIC line, or
    // the lint could not notice the lack.
    EXPECT_TRUE(d.music.empty());
}

TEST(EditorFiles, IncompleteFilesAreRefused) {
    // Each text stops at a different stage of reading. The last has more than enough blank rows
    // and a song, so CRYSTALS is the one thing it lacks.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"title only", "T\n"},
        {"grid cut short", "T\n++++\n++++\n"},
        {"no CRYSTALS", "T\n" + std::string(15 * 21, '\n') + "MUSIC data/music/cavern.mid\n"},
    };
    for (const Case& c : cases) {
        LevelDoc d;
        std::string err;
        EXPECT_EQ(parseLevel(c.text, &d, &err), -1) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

// The editor reads a file through the game's own reader: what the game
// refuses it refuses, and a saved game's monster records survive the editor.
TEST(EditorFiles, TheEditorAndTheGameReadAlike) {
    std::string rows;
    for (int r = 0; r < 15; r++) rows += r == 1 ? "+S  m 0\n" : "++++++++++++++++++++\n";
    const std::string tail = "MUSIC data/music/cavern.mid\nCRYSTALS 1\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"whole", "T\n" + rows + tail},
        {"last row cut", "T\n" + rows.substr(0, rows.size() - 12)},
        {"no CRYSTALS", "T\n" + rows + "MUSIC data/music/cavern.mid\n"},
        {"CRLF", "T\r\n" + rows + "CRYSTALS 1\r\n"},
        {"long line",
         "T\n" + rows + "MUSIC data/music/cavern.mid" + std::string(90, ' ') + "x\nCRYSTALS 1\n"},
    };
    // A scratch run, as the game's own check of a save file uses.
    RunRecord run;
    Player player;
    run.player = &player;
    Level* lv = new Level;
    lv->state = &run;
    lv->quiet = 1;
    for (const Case& c : cases) {
        const std::string path = writeTemp(c.text);
        const int game = loadLevel(lv, path.c_str());
        LevelDoc d;
        std::string err;
        const int editor = parseLevel(c.text, &d, &err);
        EXPECT_EQ(editor == 0, game == 0) << c.what << ": " << err;
        if (game == 0 && editor == 0) {
            EXPECT_EQ(d.target, lv->crystalTarget) << c.what;
            EXPECT_EQ(d.music, std::string(lv->hasMusic ? lv->musicName : "")) << c.what;
        }
        unlink(path.c_str());
    }

    // A quick save opened and written back by the editor plays the same monsters.
    const std::string level = writeTemp("T\n" + rows + tail);
    ASSERT_EQ(loadLevel(lv, level.c_str()), 0);
    lv->monsters->slots[0].lastDy = 0x0a0a;  // record bytes a line reader would split at
    const std::string saved = level + ".save";
    ASSERT_EQ(saveLevel(lv, saved.c_str()), 0);
    const Monster before = lv->monsters->slots[0];
    std::string text = testfs::readFile(saved);
    LevelDoc d;
    std::string err;
    ASSERT_EQ(parseLevel(text, &d, &err), 0) << err;
    ASSERT_EQ(writeTextFile(saved, formatLevel(d), &err), 0) << err;
    ASSERT_EQ(loadLevel(lv, saved.c_str()), 0);
    ASSERT_EQ(lv->monsters->monsterCount, 1);
    EXPECT_EQ(std::memcmp(&lv->monsters->slots[0], &before, sizeof before), 0);
    EXPECT_EQ(lv->monsters->slots[0].active, 1);
    freeLevel(lv);
    delete lv;
    unlink(level.c_str());
    unlink(saved.c_str());
}

TEST(EditorFiles, MissingAndHugeFilesAreRefused) {
    LevelDoc d;
    std::string err;
    EXPECT_EQ(loadLevelDoc("/nonexistent/level.dat", &d, &err), -1);
    // 2 << 20 is 2,097,152 characters, far more than a level needs. The refusal must come from the
    // size, hence the check of the message.
    std::string path = writeTemp(std::string(2 << 20, '+'));
    EXPECT_EQ(loadLevelDoc(path, &d, &err), -1);
    EXPECT_NE(err.find("too large"), std::string::npos) << err;
    unlink(path.c_str());
}

TEST(EditorFiles, AFailedWriteKeepsTheOldFile) {
    std::string err;
    EXPECT_EQ(writeTextFile("/nonexistent-folder/x.dat", "x", &err), -1);
    EXPECT_FALSE(err.empty());
    // A file that cannot be renamed over (a folder) stays as it was.
    char dir[] = "/tmp/gd-editor-dir-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The text goes to a ".tmp" file beside the target, which is then renamed over it. A folder
    // cannot be replaced by a file, so the rename fails after the writing has worked.
    EXPECT_EQ(writeTextFile(dir, "x", &err), -1);
    // The half-way file must be removed again when the rename fails.
    EXPECT_EQ(access((std::string(dir) + ".tmp").c_str(), F_OK), -1);
    rmdir(dir);
}

}  // namespace
