// The staged game with one data file missing, empty, cut short or replaced
// by random bytes: it starts, says what is wrong, goes on and quits normally
// on F10. Packed files are hidden by renaming their entry in a copy of
// game.dat, or replaced through patch.dat, which the game looks into first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "menu/menu.h"
#include "pack/archive.h"
#include "world/level.h"
#include "pack/format.h"
#include "tests/pack/oddfiles.h"
#include "tests/playthrough/staged_game.h"
#include "tools/gdpack/writer.h"

namespace fs = std::filesystem;

namespace {

using namespace staged;

std::string firstLine(const fs::path& p) {
    std::string s = readFile(p);
    return s.substr(0, s.find('\n') + 1);
}

enum Mode { MISSING, EMPTY, TRUNCATED, RANDOM };
const char* modeName(Mode m) {
    static const char* names[] = {"Missing", "Empty", "Truncated", "Random"};
    return names[m];
}

std::string damaged(const std::string& bytes, Mode m) {
    if (m == EMPTY) return "";
    if (m == TRUNCATED) return bytes.substr(0, bytes.size() / 2);
    std::mt19937 rng(12345);
    std::string r(bytes.size() ? bytes.size() : 64, '\0');
    for (char& c : r) c = char(rng());
    return r;
}

// Renames the entry `name` inside the archive file (one bit of its last
// letter flips: scrambling is an XOR, so the stored bit flips the plain one).
bool hideEntry(const fs::path& archive, const std::string& name) {
    std::string a = readFile(archive);
    auto* b = reinterpret_cast<unsigned char*>(&a[0]);
    if (a.size() < ARCHIVE_HEADER_SIZE) return false;
    const uint32_t count = archiveLe32(b + 4);
    uint32_t at = archiveLe32(b + 8), key = at;
    std::string want = name;
    for (char& c : want) c = c == '/' ? '\\' : char(std::toupper((unsigned char)c));
    for (uint32_t e = 0; e < count && at + 2 <= a.size(); e++) {
        const uint32_t len = b[at] | b[at + 1] << 8;
        if (len < 2 || at + 2 + len + 8 > a.size()) return false;
        std::string plain(a, at + 2, len);
        unscramble(reinterpret_cast<unsigned char*>(&plain[0]), len, key);
        plain.resize(std::strlen(plain.c_str()));
        for (char& c : plain) c = char(std::toupper((unsigned char)c));
        if (plain == want) {
            b[at + 2 + plain.size() - 1] ^= 0x02;
            writeFile(archive, a);
            return true;
        }
        at += 2 + len + 8;
        key *= ARCHIVE_RECORD_KEY_MULTIPLIER;
    }
    return false;
}

struct Case {
    const char* file;
    Mode mode;
    const char* message;  // printed on standard output or error; "" none required
    bool chooseScenario;  // the file is read only when a scenario is chosen
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string n;
    for (const char* p = info.param.file; *p; p++) n += std::isalnum((unsigned char)*p) ? *p : '_';
    return n + "_" + modeName(info.param.mode);
}

const char* const CELLS_MISSING = "ERROR: No such file data/cells.txt!";
const char* const FONT_BAD = "Couldn't load data/font/font.bmp";
const char* const SAMPLE_BAD = "nemohu nahrat test.wav";
const char* const TITLE_MISSING = "I cannot read level file data/level/main.dat";
const char* const LIST_MISSING = "ERROR: I cannot read levels file data/levels_easy.txt";

const Case CASES[] = {
    {"data/cells.txt", MISSING, CELLS_MISSING, false},
    {"data/cells.txt", EMPTY, "", false},
    {"data/cells.txt", TRUNCATED, "", false},
    {"data/cells.txt", RANDOM, "", false},
    {"data/font/font.bmp", MISSING, FONT_BAD, false},
    {"data/font/font.bmp", EMPTY, FONT_BAD, false},
    {"data/font/font.bmp", TRUNCATED, FONT_BAD, false},
    {"data/font/font.bmp", RANDOM, FONT_BAD, false},
    {"data/font/font3.bmp", TRUNCATED, "Couldn't load data/font/font3.bmp", false},
    {"data/sound.txt", MISSING, "", false},
    {"data/sound.txt", EMPTY, "", false},
    {"data/sound.txt", TRUNCATED, "", false},
    {"data/sound.txt", RANDOM, "", false},
    {"data/sfx/click.wav", MISSING, SAMPLE_BAD, false},
    {"data/sfx/click.wav", EMPTY, SAMPLE_BAD, false},
    {"data/sfx/click.wav", TRUNCATED, SAMPLE_BAD, false},
    {"data/sfx/click.wav", RANDOM, SAMPLE_BAD, false},
    {"data/level/main.dat", MISSING, TITLE_MISSING, false},
    {"data/level/main.dat", EMPTY, "", false},
    {"data/level/main.dat", TRUNCATED, "", false},
    {"data/level/main.dat", RANDOM, "", false},
    {"data/menu/main.mnu", MISSING, "", false},
    {"data/menu/main.mnu", EMPTY, "", false},
    {"data/menu/main.mnu", TRUNCATED, "", false},
    {"data/menu/main.mnu", RANDOM, "", false},
    {"data/menu/selectlevel.mnu", RANDOM, "", true},
    {"data/levels_easy.txt", MISSING, LIST_MISSING, true},
    {"data/levels_easy.txt", EMPTY, "Loaded 0 levels", true},
    {"data/levels_easy.txt", TRUNCATED, "", true},
    {"data/levels_easy.txt", RANDOM, "", true},
    {"game.dat", MISSING, CELLS_MISSING, false},
    {"game.dat", EMPTY, CELLS_MISSING, false},
    {"game.dat", TRUNCATED, "", false},
    {"game.dat", RANDOM, CELLS_MISSING, false},
    {"patch.dat", EMPTY, "", false},
    {"patch.dat", TRUNCATED, "", false},
    {"patch.dat", RANDOM, "", false},
};

struct BadFile : testing::TestWithParam<Case> {
    std::optional<Copy> copy;
    fs::path dir;

    void SetUp() override {
        ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
        copy.emplace("gd_bad");
        dir = copy->dir;
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
    }

    // Puts the damage in place: plain files directly, packed ones through
    // the archives.
    void damage(const Case& c) {
        const std::string file = c.file;
        const fs::path plain = dir / file;
        if (file == "patch.dat") {
            // A cut copy of the main archive, or bytes that are no archive.
            std::string main = readFile(dir / "game.dat");
            writeFile(plain,
                      c.mode == TRUNCATED ? damaged(main, TRUNCATED) : damaged("0123456789abcdef", c.mode));
            return;
        }
        if (fs::exists(plain)) {
            if (c.mode == MISSING) fs::remove(plain);
            else writeFile(plain, damaged(readFile(plain), c.mode));
            return;
        }
        ASSERT_TRUE(fs::exists(TREE / file)) << file << " is not staged";
        if (c.mode == MISSING) {
            ASSERT_TRUE(hideEntry(dir / "game.dat", file)) << file << " is not in game.dat";
            return;
        }
        const fs::path src = dir / "patch_src";
        writeFile(src / file, damaged(readFile(TREE / file), c.mode));
        std::vector<PackSource> sources;
        std::string error;
        ASSERT_EQ(collectSources(src.string(), {file}, &sources, &error), 0) << error;
        ASSERT_EQ(writeArchive((dir / "patch.dat").string(), 0, sources, &error), 0) << error;
    }
};

TEST_P(BadFile, StartsSaysSoAndQuitsOnF10) {
    const Case& c = GetParam();
    damage(c);
    if (HasFatalFailure()) return;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int started = harness::start(dir.c_str());
    bool menu = started == 0 && harness::runUntil([] { return game.menuHead != nullptr; }, 300);
    if (started == 0 && c.chooseScenario) {
        // New game, the first scenario (its list is read), the level choice.
        for (int key : {KEY_RETURN, KEY_RETURN, KEY_RETURN}) {
            harness::tapKey(key);
            harness::runFrames(25);
        }
    }
    if (started == 0) harness::runFrames(100);  // the game goes on
    // A patch archive that is no archive hides nothing: the main one serves.
    const bool patchIgnored = std::string(c.file) == "patch.dat" && c.mode != TRUNCATED;
    const std::string title = started == 0 && game.currentLevel ? game.currentLevel->title : "";
    int quit = 0;
    if (started == 0) {
        harness::tapKey(KEY_F10);
        harness::runFrames(2);
        quit = game.quitRequested;
    }
    int stopped = harness::stop();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(started, 0) << out << err;
    EXPECT_TRUE(menu) << "no menu opened";
    EXPECT_EQ(quit, 1) << "F10 did not quit";
    EXPECT_EQ(stopped, 0);
    EXPECT_NE(out.find("Quiting....\n"), std::string::npos) << out;
    if (*c.message) {
        EXPECT_NE((out + err).find(c.message), std::string::npos) << "expected \"" << c.message << "\" in\n"
                                                                  << out << err;
    }
    // The title level behind the menus shows which data the game took.
    const std::string stagedTitle = firstLine(TREE / "data/level/main.dat");
    if (patchIgnored) {
        EXPECT_EQ(title, stagedTitle) << out;
    }
    if (std::string(c.file) == "data/level/main.dat" && c.mode != TRUNCATED) {
        EXPECT_NE(title, stagedTitle) << "the damaged title level did not reach the game";
    }
    // game.cfg is still written at the end, whatever was missing.
    EXPECT_TRUE(fs::exists(dir / "game.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Staged, BadFile, testing::ValuesIn(CASES), caseName);

// Something that is no regular file, or a text file far too big, where the
// game reads one of the player's files or a level the list names: refused
// at once with the usual message, and the game goes on.
enum OddTarget { CONFIG, SAVE, LIST, LEVEL };
struct OddCase {
    OddTarget target;
    int kind;  // an oddfiles::Kind, or BIG for a 2 MiB text file
};
constexpr int BIG = -1;

const char* const ODD_LEVEL = "data/level/odd.dat";
const char* oddPath(OddTarget t) {
    static const char* const paths[] = {"game.cfg", "data/save.dat", "data/levels_easy.txt", ODD_LEVEL};
    return paths[t];
}

std::string oddCaseName(const testing::TestParamInfo<OddCase>& info) {
    static const char* const targets[] = {"Config", "Save", "List", "Level"};
    const int k = info.param.kind;
    return std::string(targets[info.param.target]) + "_" +
           (k == BIG ? "TwoMiB" : oddfiles::kindName(oddfiles::Kind(k)));
}

std::vector<OddCase> oddCases() {
    std::vector<OddCase> cases;
    for (OddTarget t : {CONFIG, SAVE, LIST, LEVEL})
        for (int k : {int(oddfiles::FIFO), int(oddfiles::DEV_ZERO), int(oddfiles::FOLDER)})
            cases.push_back({t, k});
    cases.push_back({LEVEL, BIG});
    cases.push_back({LIST, BIG});
    return cases;
}

struct OddFileInGame : testing::TestWithParam<OddCase> {
    std::optional<Copy> copy;
    void SetUp() override {
        ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
        copy.emplace("gd_odd");
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
    }
};

TEST_P(OddFileInGame, IsRefusedAndTheGameGoesOn) {
    const OddCase& c = GetParam();
    const fs::path dir = copy->dir;
    const fs::path list = dir / "data/levels_easy.txt";
    // The first level of the easy list is one the archive does not hold.
    writeFile(list, std::string("0 ") + ODD_LEVEL + "\n" + readFile(list));
    writeFile(dir / ODD_LEVEL, readFile(TREE / "data/level/easy01.dat"));
    const fs::path odd = dir / oddPath(c.target);
    if (c.kind == BIG) writeFile(odd, std::string(2u << 20, '#'));
    else ASSERT_TRUE(oddfiles::make(odd.string(), oddfiles::Kind(c.kind)));

    oddfiles::TimeLimit limit(10);  // a few seconds of play; a hang ends the program
    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(dir.c_str()), 0);
    bool menu = harness::runUntil([] { return game.menuHead != nullptr; }, 300);
    // New game, the easy scenario (its list and every title are read), its
    // first level, then the quick save is asked for.
    for (int key : {KEY_RETURN, KEY_RETURN, KEY_RETURN}) tap(key);
    harness::runFrames(20);
    chord(KEY_LCTRL, KEY_L);
    harness::runFrames(50);
    harness::tapKey(KEY_F10);
    harness::runFrames(2);
    const int quit = game.quitRequested;
    const int stopped = harness::stop();
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(menu);
    EXPECT_EQ(quit, 1) << out;
    EXPECT_EQ(stopped, 0);
    EXPECT_NE(out.find("Quiting....\n"), std::string::npos) << out;
    const char* message = nullptr;
    switch (c.target) {
    case CONFIG: message = "I cannont read game.cfg\n"; break;
    case SAVE: message = "I cannot read level file data/save.dat\n"; break;
    case LIST: message = "ERROR: I cannot read levels file data/levels_easy.txt\n"; break;
    case LEVEL: message = "I cannot read level file data/level/odd.dat\n"; break;
    }
    EXPECT_NE(out.find(message), std::string::npos) << "expected " << message << " in\n" << out;
    if (c.kind == BIG) {
        EXPECT_NE(out.find(std::string(oddPath(c.target)) + " is larger than 1 MiB"), std::string::npos)
            << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Staged, OddFileInGame, testing::ValuesIn(oddCases()), oddCaseName);

}  // namespace
