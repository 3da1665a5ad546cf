// The live lint: every rule of the level tools, on broken levels, with the
// cell a message names.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/check.h"
#include "levelkit/levelkit.h"

namespace {

// A clean level: one start, two crystals, a decoration, a song.
LevelDoc clean() {
    // The default document already brings the wall border, the S at 1,1 and a song, so only the
    // title, crystals, target and decoration are set here. The broken cases below rely on these
    // values: "found 2" needs the S that is already there, and "above the 2 crystals" needs
    // exactly these two.
    LevelDoc d;
    d.title = "Clean";
    d.grid[5][5] = '0';
    d.grid[5][6] = '0';
    d.target = 2;
    d.decos = {{40, 40, 221, 0}};
    return d;
}

TEST(EditorLint, ACleanLevelPasses) {
    auto m = lintDoc(clean());
    // A passing level must give no message at all, so whatever lintDoc returns is reported as a
    // failure with its text.
    for (const LintMessage& x : m) ADD_FAILURE() << x.text;
}

TEST(EditorLint, BrokenLevelsSayWhatIsWrongAndWhere) {
    struct Case {
        const char* what;
        std::function<void(LevelDoc&)> breakIt;
        const char* says;
        int col, row;  // -1: no cell
    } cases[] = {
        {"two players", [](LevelDoc& d) { d.grid[7][9] = 'S'; }, "exactly one S, found 2", 9, 7},
        {"no player", [](LevelDoc& d) { d.grid[1][1] = ' '; }, "exactly one S, found 0", -1, -1},
        {"target too high", [](LevelDoc& d) { d.target = 14; }, "crystal target 14 above the 2 crystals", -1,
         -1},
        {"target zero", [](LevelDoc& d) { d.target = 0; }, "at least 1", -1, -1},
        {"unknown byte", [](LevelDoc& d) { d.grid[3][4] = '!'; }, "unknown grid character '!' at 4,3", 4, 3},
        {"pad without target", [](LevelDoc& d) { d.grid[8][8] = 'P'; }, "teleporter at 8,8 has no TELEPORT",
         8, 8},
        {"long title", [](LevelDoc& d) { d.title = "A Title Far Too Long For The Lint"; },
         "title longer than 25", -1, -1},
        {"empty title", [](LevelDoc& d) { d.title = ""; }, "empty title", -1, -1},
        {"no song", [](LevelDoc& d) { d.music = ""; }, "no MUSIC line", -1, -1},
        {"song elsewhere", [](LevelDoc& d) { d.music = "/tmp/x.mid"; }, "data/music/*.mid", -1, -1},
        {"set 3", [](LevelDoc& d) { d.graphic = 3; }, "GRAPHIC must be 0, 1 or 2", -1, -1},
        {"no decorations", [](LevelDoc& d) { d.decos.clear(); }, "no decorations", -1, -1},
        {"bad decoration", [](LevelDoc& d) { d.decos[0].cell = 400; }, "outside 0..349", -1, -1},
        {"saved-game line", [](LevelDoc& d) { d.extra = {"LEVEL 2"}; }, "LEVEL has no place", -1, -1},
        {"backdrop", [](LevelDoc& d) { d.demo = true; }, "DEMO has no place", -1, -1},
        {"many monsters",
         [](LevelDoc& d) {
             for (int i = 0; i < 32; i++) d.grid[2 + i / 16][2 + i % 16] = 'm';
         },
         "more than 31 monsters", -1, -1},
    };
    for (const Case& c : cases) {
        LevelDoc d = clean();
        c.breakIt(d);
        bool found = false;
        for (const LintMessage& m : lintDoc(d)) {
            if (m.text.find(c.says) == std::string::npos) continue;
            found = true;
            EXPECT_EQ(m.col, c.col) << c.what << ": " << m.text;
            EXPECT_EQ(m.row, c.row) << c.what << ": " << m.text;
        }
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.says << "\"";
    }
}

// The lint on a file's bytes: typed findings with line, cell and rule, for
// faults the editor's document cannot hold.
TEST(LintFindings, RawFilesGiveTypedFindings) {
    std::string grid;
    for (int r = 0; r < 15; r++)
        grid += r == 4             ? "+ \r\n"
                : r == 6 || r == 7 ? std::string(20, '\0') + "\n"
                : r == 2           ? "+S 0                +\n"
                                   : "++++++++++++++++++++\n";
    // A record that looks like a line to a reader that does not know it.
    const std::string record = "CRYSTALS 9\n" + std::string(29, 'x');
    const std::string tail = "DECO 1 1 221 0\nMUSIC data/music/cavern.mid\nCRYSTALS 1\n";
    struct Case {
        const char* what;
        std::string text;
        const char* code;
        int line, column, row;
        bool present;
    } cases[] = {
        // A CR ends a row for the game: the row is short, and says so where it is.
        {"row ended by a CR", "Title\n" + grid + tail, "short-row", 6, -1, 4, true},
        {"CR in a grid line", "Title\n" + grid + tail, "carriage-return", 6, -1, 4, true},
        // NUL bytes leave cells empty; they are no monsters.
        {"NULs", "Title\n" + grid + tail, "too-many-monsters", 0, -1, -1, false},
        // The binary records of a saved game are skipped, not read as lines.
        {"saved game", "Title\n" + grid + "MONSTERS 1\n" + record + "\n" + tail, "monsters-section", 17, -1,
         -1, true},
        {"saved game records", "Title\n" + grid + "MONSTERS 1\n" + record + "\n" + tail, "target-unreachable",
         0, -1, -1, false},
        {"after CRYSTALS", "Title\n" + grid + tail + "more\n", "after-crystals", 0, -1, -1, true},
        {"no final break", "Title\n" + grid + tail.substr(0, tail.size() - 1), "no-final-break", 0, -1, -1,
         true},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const LintFinding& f : lintLevelText(c.text)) {
            if (f.code != c.code) continue;
            found = true;
            EXPECT_EQ(f.line, c.line) << c.what << ": " << formatFinding(f);
            EXPECT_EQ(f.column, c.column) << c.what << ": " << formatFinding(f);
            EXPECT_EQ(f.row, c.row) << c.what << ": " << formatFinding(f);
        }
        EXPECT_EQ(found, c.present) << c.what << ": " << c.code;
    }
}

}  // namespace
