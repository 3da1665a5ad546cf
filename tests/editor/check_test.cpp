// The live lint: every rule of the level tools, on broken levels, with the
// cell a message names.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/check.h"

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
        // The grid is indexed row first, while messages and these fields give the column first:
        // grid[7][9] is column 9, row 7.
        int col, row;  // -1: no cell
    } cases[] = {
        {"two players", [](LevelDoc& d) { d.grid[7][9] = 'S'; }, "exactly one S, found 2", 9, 7},
        {"no player", [](LevelDoc& d) { d.grid[1][1] = ' '; }, "exactly one S, found 0", -1, -1},
        {"target too high", [](LevelDoc& d) { d.target = 14; }, "crystal target 14 above the 2 crystals", -1, -1},
        {"target zero", [](LevelDoc& d) { d.target = 0; }, "at least 1", -1, -1},
        {"unknown byte", [](LevelDoc& d) { d.grid[3][4] = '!'; }, "unknown grid character '!' at 4,3", 4, 3},
        {"pad without target", [](LevelDoc& d) { d.grid[8][8] = 'P'; }, "teleporter at 8,8 has no TELEPORT", 8, 8},
        {"long title", [](LevelDoc& d) { d.title = "A Title Far Too Long For The Lint"; }, "title longer than 25", -1, -1},
        {"empty title", [](LevelDoc& d) { d.title = ""; }, "empty title", -1, -1},
        {"no song", [](LevelDoc& d) { d.music = ""; }, "no MUSIC line", -1, -1},
        {"song elsewhere", [](LevelDoc& d) { d.music = "/tmp/x.mid"; }, "data/music/*.mid", -1, -1},
        {"set 3", [](LevelDoc& d) { d.graphic = 3; }, "GRAPHIC must be 0, 1 or 2", -1, -1},
        {"no decorations", [](LevelDoc& d) { d.decos.clear(); }, "no decorations", -1, -1},
        {"bad decoration", [](LevelDoc& d) { d.decos[0].cell = 400; }, "outside 0..349", -1, -1},
        {"saved-game line", [](LevelDoc& d) { d.extra = {"LEVEL 2"}; }, "LEVEL has no place", -1, -1},
        {"backdrop", [](LevelDoc& d) { d.demo = true; }, "DEMO has no place", -1, -1},
        {"many monsters", [](LevelDoc& d) { for (int i = 0; i < 32; i++) d.grid[2 + i / 16][2 + i % 16] = 'm'; },
         "more than 31 monsters", -1, -1},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one break cannot hide or cause the message of
        // another.
        LevelDoc d = clean();
        c.breakIt(d);
        bool found = false;
        for (const LintMessage& m : lintDoc(d)) {
            // One break may raise several messages. Those without the expected text are passed
            // over, and each one that has it must name the right cell.
            if (m.text.find(c.says) == std::string::npos) continue;
            found = true;
            EXPECT_EQ(m.col, c.col) << c.what << ": " << m.text;
            EXPECT_EQ(m.row, c.row) << c.what << ": " << m.text;
        }
        // Without this check a rule that stays silent would pass, since the comparisons in the
        // loop would not run.
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.says << "\"";
    }
}

}  // namespace
