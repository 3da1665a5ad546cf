#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/config.h"
#include "pack/vfile.h"
#include "tests/gfx/testdir.h"

namespace {

struct ConfigCase {
    const char* name;
    const char* text;  // null: no file
    Options expect;
};

// Sets the six ordered options only; the volumes and the window scale keep their defaults.
Options opts(int fs, int depth, int fps, int demo, int player, int music) {
    Options o;
    o.fullscreen = fs;
    o.colorDepth = depth;
    o.showFps = fps;
    o.playDemo = demo;
    o.playerFigure = player;
    o.music = music;
    return o;
}

// Compares the same six fields and no others, so a test that cares about volumes or window scale
// must check them itself.
void expectOptions(const Options& got, const Options& want, const char* name) {
    EXPECT_EQ(got.fullscreen, want.fullscreen) << name;
    EXPECT_EQ(got.colorDepth, want.colorDepth) << name;
    EXPECT_EQ(got.showFps, want.showFps) << name;
    EXPECT_EQ(got.playDemo, want.playDemo) << name;
    EXPECT_EQ(got.playerFigure, want.playerFigure) << name;
    EXPECT_EQ(got.music, want.music) << name;
}

const char* const defaultsText =
    "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\n"
    "EFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n";

}  // namespace

TEST(Config, ReadsForwardOnly) {
    const ConfigCase cases[] = {
        {"none", nullptr, opts(0, 16, 0, 0, 0, 0)},
        {"all", "FULLSCREEN 1\nCOLOR_DEPTH 32\nSHOW_FPS 1\nPLAY_DEMO 1\nPLAYER 1\nMUSIC 1\n",
         opts(1, 32, 1, 1, 1, 1)},
        {"fullscreen only", "FULLSCREEN 1\n", opts(1, 16, 0, 0, 0, 0)},
        {"starts at COLOR_DEPTH", "COLOR_DEPTH 32\nSHOW_FPS 1\nPLAY_DEMO 1\nPLAYER 1\nMUSIC 1\n",
         opts(0, 32, 1, 1, 1, 1)},
        {"out of order", "COLOR_DEPTH 32\nFULLSCREEN 1\nSHOW_FPS 1\nPLAY_DEMO 1\nPLAYER 1\nMUSIC 1\n",
         opts(0, 32, 0, 0, 0, 0)},
        // PLAY_DEMO eats the PLAY of PLAYER and stops at its E.
        {"no PLAY_DEMO", "FULLSCREEN 1\nCOLOR_DEPTH 24\nSHOW_FPS 1\nPLAYER 1\nMUSIC 1\n",
         opts(1, 24, 1, 0, 0, 0)},
        {"no number", "FULLSCREEN\nCOLOR_DEPTH 24\nSHOW_FPS x\n", opts(0, 24, 0, 0, 0, 0)},
        {"signs and blanks", "FULLSCREEN   -3\n\n\nCOLOR_DEPTH +8   \t\nSHOW_FPS 5", opts(-3, 8, 5, 0, 0, 0)},
        {"CR LF", "FULLSCREEN 1\r\nCOLOR_DEPTH 32\r\nSHOW_FPS 1\r\n", opts(1, 32, 1, 0, 0, 0)},
        {"lower case", "fullscreen 1\nCOLOR_DEPTH 32\n", opts(0, 16, 0, 0, 0, 0)},
        {"huge", "FULLSCREEN 99999999999\n", opts(2147483647, 16, 0, 0, 0, 0)},
        {"empty", "", opts(0, 16, 0, 0, 0, 0)},
    };
    for (const ConfigCase& c : cases) {
        ScratchDir dir;
        if (c.text) writeFile("game.cfg", c.text);
        Options o;
        testing::internal::CaptureStdout();
        int r = readConfig("game.cfg", o);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.text ? 0 : -1) << c.name;
        EXPECT_EQ(out, c.text ? "" : "I cannont read game.cfg\n") << c.name;
        expectOptions(o, c.expect, c.name);
    }
}

TEST(Config, WritesTheSixLinesBack) {
    ScratchDir dir;
    Options o;
    ASSERT_EQ(writeConfig("game.cfg", o), 0);
    EXPECT_EQ(readFile("game.cfg"), defaultsText);

    // Values beyond 0 and 1 must survive a read and a write unchanged, and the volume lines appear
    // even though this file had none.
    const char* odd = "FULLSCREEN 7\nCOLOR_DEPTH 16\nSHOW_FPS 5\nPLAY_DEMO 2\nPLAYER 1\nMUSIC 0\n";
    writeFile("game.cfg", odd);
    Options back;
    ASSERT_EQ(readConfig("game.cfg", back), 0);
    ASSERT_EQ(writeConfig("game.cfg", back), 0);
    EXPECT_EQ(readFile("game.cfg"), std::string(odd) + "EFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n");
}

TEST(Config, VolumesAreExtraLinesAfterTheSix) {
    struct Case {
        const char* text;
        int effects, music, player;
    } cases[] = {
        {"FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n", 10, 10, 1},
        {"FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\nEFFECTS_VOLUME "
         "3\nMUSIC_VOLUME 7\n",
         3, 7, 1},
        // Another extra line between them, any order, out of range held.
        {"FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\nMUSIC_VOLUME "
         "99\nWINDOW_SCALE 2\nEFFECTS_VOLUME -4\n",
         0, 10, 1},
        // The six still read forward only: a missing PLAY_DEMO loses PLAYER.
        {"FULLSCREEN 0\nSHOW_FPS 0\nPLAYER 1\nMUSIC 0\nEFFECTS_VOLUME 2\n", 2, 10, 0},
        {"EFFECTS_VOLUME\nMUSIC_VOLUME x 5\n", 10, 10, 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeFile("game.cfg", c.text);
        Options o;
        ASSERT_EQ(readConfig("game.cfg", o), 0);
        EXPECT_EQ(o.effectsVolume, c.effects) << c.text;
        EXPECT_EQ(o.musicVolume, c.music) << c.text;
        EXPECT_EQ(o.playerFigure, c.player) << c.text;
    }
    ScratchDir dir;
    Options o;
    o.effectsVolume = 4;
    o.musicVolume = 0;
    ASSERT_EQ(writeConfig("game.cfg", o), 0);
    EXPECT_EQ(readFile("game.cfg"),
              "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\nEFFECTS_VOLUME "
              "4\nMUSIC_VOLUME 0\n");
}

TEST(Config, FailedWriteKeepsTheOldFile) {
    ScratchDir dir;
    // The name is taken by a folder: the new file cannot replace it.
    ASSERT_EQ(mkdir("game.cfg", 0755), 0);
    writeFile("game.cfg/keep", "old");
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeConfig("game.cfg", Options()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot open game.cfg for writing\n");
    EXPECT_EQ(readFile("game.cfg/keep"), "old");
    EXPECT_EQ(readFile(pfTempPath("game.cfg").c_str()), "<missing>");

    testing::internal::CaptureStdout();
    EXPECT_EQ(writeConfig("no/such/dir/game.cfg", Options()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot open game.cfg for writing\n");
}

TEST(Config, SavingTheOptionsKeepsTheFilesMode) {
    ScratchDir dir;
    writeFile(CONFIG_PATH, defaultsText);
    // Mode 0600 is narrower than what a new file usually gets, so a save that swapped in a new
    // file without carrying the mode over would fail here.
    ASSERT_EQ(chmod(CONFIG_PATH, 0600), 0);
    const Options before = options;
    options = opts(0, 16, 0, 0, 1, 1);
    EXPECT_EQ(saveOptions(), 0);
    // Restored before the ASSERT lines, which leave the test at once on failure and would
    // otherwise let the changed global options reach later tests.
    options = before;
    struct stat st;
    ASSERT_EQ(stat(CONFIG_PATH, &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    Options back;
    ASSERT_EQ(readConfig(CONFIG_PATH, back), 0);
    expectOptions(back, opts(0, 16, 0, 0, 1, 1), "saved");
}

// The window's scale is a line after the six, written only once the player
// chose one (whole numbers as before, quarters as decimals), and so is the
// whole-number-only choice; the six read exactly as without them.
TEST(Config, WindowScaleLinesAfterTheSix) {
    ScratchDir dir;
    const char* odd = "FULLSCREEN 7\nCOLOR_DEPTH 32\nSHOW_FPS 5\nPLAY_DEMO 2\nPLAYER 1\nMUSIC 1\n";
    Options o;
    writeFile("game.cfg", odd);
    ASSERT_EQ(readConfig("game.cfg", o), 0);
    EXPECT_EQ(o.windowPercent, 0);  // without the line: the scale that fits
    EXPECT_EQ(o.wholeScale, 0);
    const struct {
        int percent, whole;
        const char* lines;
    } written[] = {{300, 0, "WINDOW_SCALE 3\n"},
                   {125, 0, "WINDOW_SCALE 1.25\n"},
                   {150, 1, "WINDOW_SCALE 1.5\nWHOLE_SCALE 1\n"},
                   {0, 1, "WHOLE_SCALE 1\n"}};
    for (const auto& w : written) {
        o.windowPercent = w.percent;
        o.wholeScale = w.whole;
        ASSERT_EQ(writeConfig("game.cfg", o), 0);
        EXPECT_EQ(readFile("game.cfg"), std::string(odd) + w.lines + "EFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n");
        Options back;
        ASSERT_EQ(readConfig("game.cfg", back), 0);
        expectOptions(back, o, w.lines);
        EXPECT_EQ(back.windowPercent, w.percent) << w.lines;
        EXPECT_EQ(back.wholeScale, w.whole) << w.lines;
    }
    o.windowPercent = 0;
    o.wholeScale = 0;
    const struct {
        const char* line;
        int percent;
    } lines[] = {{"WINDOW_SCALE 0\n", 0},    {"WINDOW_SCALE -2\n", 0},          {"WINDOW_SCALE x\n", 0},
                 {"WINDOW_SCALE   2", 200},  {"window_scale 2\n", 0},           {"WINDOW_SCALE 1.755\n", 175},
                 {"WINDOW_SCALE 2.\n", 200}, {"WINDOW_SCALE 99999999\n", 10000}};
    for (const auto& l : lines) {
        writeFile("game.cfg", std::string(odd) + l.line);
        Options r;
        ASSERT_EQ(readConfig("game.cfg", r), 0);
        expectOptions(r, o, l.line);
        EXPECT_EQ(r.windowPercent, l.percent) << l.line;
    }
}

// A reader that knows only the six lines, in the form they have always had:
// six scanf-style reads in order, nothing after them looked at.
static bool readSixStrictly(const char* path, Options& o) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    const bool ok = std::fscanf(f, "FULLSCREEN %d\n", &o.fullscreen) == 1 &&
                    std::fscanf(f, "COLOR_DEPTH %d\n", &o.colorDepth) == 1 &&
                    std::fscanf(f, "SHOW_FPS %d\n", &o.showFps) == 1 &&
                    std::fscanf(f, "PLAY_DEMO %d\n", &o.playDemo) == 1 &&
                    std::fscanf(f, "PLAYER %d\n", &o.playerFigure) == 1 &&
                    std::fscanf(f, "MUSIC %d\n", &o.music) == 1;
    std::fclose(f);
    return ok;
}

// Controls, language and the toggles are lines after the others: they come
// back as written, lines this game does not know are skipped, and the six
// still read as ever.
TEST(Config, ControlLinesRoundTrip) {
    ScratchDir dir;
    const std::string six = "FULLSCREEN 1\nCOLOR_DEPTH 32\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 1\n";
    const std::string extra =
        "EFFECTS_VOLUME 7\nMUSIC_VOLUME 3\nSHOW_STEPS 1\nCOLOUR_MARKS 1\nLANGUAGE de\n"
        "CONTROL UP w\nCONTROL DOWN s\nCONTROL LEFT a\nCONTROL RIGHT d\nCONTROL MENU p\n"
        "CONTROL QUICK_SAVE f5\nCONTROL QUICK_LOAD ctrl+alt+l\nCONTROL REWIND left shift\nCONTROL RESTART r\n"
        "CONTROL FULL_SCREEN f11\nCONTROL QUIT ctrl++\nPAD_BUTTON MENU 11\nPAD_BUTTON REWIND -2\n";
    writeFile("game.cfg", six + extra + "CONTROL JUMP space\nCONTROL UP no such key\nGRAVITY 3\n");
    Options o;
    ASSERT_EQ(readConfig("game.cfg", o), 0);
    expectOptions(o, opts(1, 32, 0, 0, 1, 1), "read");
    EXPECT_EQ(o.controls.keys[CONTROL_RIGHT], (KeyBinding{'d', 0}));
    EXPECT_EQ(o.controls.keys[CONTROL_QUICK_LOAD], (KeyBinding{'l', MOD_CTRL | MOD_ALT}));
    EXPECT_EQ(o.controls.keys[CONTROL_QUIT], (KeyBinding{'+', MOD_CTRL}));
    EXPECT_EQ(o.controls.keys[CONTROL_UP], (KeyBinding{'w', 0}));  // the bad line after it changed nothing
    EXPECT_EQ(o.controls.padButton[CONTROL_MENU], 11);
    EXPECT_STREQ(o.language, "de");
    ASSERT_EQ(writeConfig("game.cfg", o), 0);
    EXPECT_EQ(readFile("game.cfg"), six + extra);
    Options strict;
    ASSERT_TRUE(readSixStrictly("game.cfg", strict));
    expectOptions(strict, o, "strict reader");

    // Defaults write nothing new; a language code that could name another
    // file is not taken.
    writeFile("game.cfg", six + "LANGUAGE ../x\nLANGUAGE DE\n");
    Options d;
    ASSERT_EQ(readConfig("game.cfg", d), 0);
    EXPECT_STREQ(d.language, "en");
    ASSERT_EQ(writeConfig("game.cfg", d), 0);
    EXPECT_EQ(readFile("game.cfg"), six + "EFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n");
}
