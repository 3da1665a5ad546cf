// The level tools as a player of our levels meets them: the verifier passes
// a solved level, fails a broken one, the lint names each rule, and the
// solver finds solutions from scratch.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using testfs::readFile;
using testfs::writeFile;

const std::string fixture = std::string(GD_SOURCE_DIR) + "/tests/levels/fixture";
const std::string cells = std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt";

// Runs gdplay with the arguments; returns its exit status and output.
int gdplay(const std::string& args, std::string* output) {
    std::string outFile =
        (fs::temp_directory_path() / ("gdplay_levels_test_" + std::to_string(getpid()) + ".out")).string();
    std::string cmd = std::string(GDPLAY_EXE) + " " + args + " > " + outFile + " 2>&1";
    int rc = std::system(cmd.c_str());
    if (output) *output = readFile(outFile);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A copy of the fixture tree whose level the test may change.
struct Tree {
    fs::path root;
    explicit Tree(const std::string& name) {
        // CTest runs tests in parallel processes: each gets its own copy.
        root = fs::temp_directory_path() / ("gd_levels_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(root);
        fs::copy(fixture, root, fs::copy_options::recursive);
    }
    ~Tree() { fs::remove_all(root); }
    std::string level() const { return (root / "data/level/ctrl.dat").string(); }
    std::string list() const { return (root / "data/levels_ctrl.txt").string(); }
    std::string verify() const {
        std::string out;
        gdplay("verify --cells " + cells + " " + list(), &out);
        return out;
    }
    // Replaces the first occurrence of `from` in the level file.
    void edit(const std::string& from, const std::string& to) const {
        std::string t = readFile(level());
        size_t at = t.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        t.replace(at, from.size(), to);
        writeFile(level(), t);
    }
};

TEST(Verify, StoredSolutionCompletesTheFixture) {
    Tree t("pass");
    std::string out;
    EXPECT_EQ(gdplay("verify --stats --cells " + cells + " " + t.list(), &out), 0) << out;
    EXPECT_NE(out.find("PASS"), std::string::npos) << out;
    EXPECT_NE(out.find("1 passed, 0 failed"), std::string::npos) << out;
    EXPECT_NE(out.find("ticks"), std::string::npos) << out;
}

// The negative control: the bomb that opens the way becomes a plain wall,
// so the stored solution no longer completes the level.
TEST(Verify, OneChangedCellFailsTheLevel) {
    Tree t("control");
    t.edit("+  T   ", "+  +   ");
    std::string out;
    EXPECT_NE(gdplay("verify --cells " + cells + " " + t.list(), &out), 0) << out;
    EXPECT_NE(out.find("FAIL  1 ctrl"), std::string::npos) << out;
    EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
}

TEST(Verify, MissingSolutionFails) {
    Tree t("nokeys");
    fs::remove(t.root / "solutions/ctrl.keys");
    std::string out;
    EXPECT_NE(gdplay("verify --cells " + cells + " " + t.list(), &out), 0);
    EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
}

TEST(Verify, ListMustShipWithoutProgress) {
    Tree t("progress");
    writeFile(t.list(), "4711 data/level/ctrl.dat\nEND\n");
    std::string out;
    EXPECT_NE(gdplay("verify --cells " + cells + " " + t.list(), &out), 0);
    EXPECT_NE(out.find("check value must be 0"), std::string::npos) << out;
}

struct LintCase {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
};

// Each rule of the lint, broken once.
TEST(Lint, NamesEveryBrokenRule) {
    const LintCase cases[] = {
        {"two starts", "+S   ", "+S S ", "exactly one S"},
        {"long title", "Control Room\n", "A Title Far Too Long To Fit\n", "longer than 25"},
        {"level line", "CRYSTALS 2", "LEVEL 3\nCRYSTALS 2", "LEVEL has no place"},
        {"demo line", "CRYSTALS 2", "DEMO\nCRYSTALS 2", "DEMO has no place"},
        {"target too high", "CRYSTALS 2", "CRYSTALS 5", "above the 2 crystals"},
        {"long line", "MUSIC data/music/cavern.mid",
         "MUSIC data/music/cavern.mid                                                   x", "longer than 78"},
        {"pad target outside", "+  *   ", "+  *P  ", "has no TELEPORT target"},
        {"teleport outside", "CRYSTALS 2", "TELEPORT 4 2 25 3\nCRYSTALS 2", "cell without a pad"},
        {"no music", "MUSIC data/music/cavern.mid\n", "", "no MUSIC"},
        {"stray character", "+  *   ", "+  *$  ", "unknown grid character"},
    };
    for (const LintCase& c : cases) {
        Tree t("lint");
        t.edit(c.from, c.to);
        std::string out = t.verify();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << c.name;
    }
}

TEST(Lint, TeleportTargetOutsideTheGrid) {
    Tree t("pad");
    t.edit("+  *   ", "+  *P  ");
    t.edit("CRYSTALS 2", "TELEPORT 4 2 20 3\nCRYSTALS 2");
    std::string out = t.verify();
    EXPECT_NE(out.find("teleport target outside the grid"), std::string::npos) << out;
}

// The solver from scratch on three quick Easy levels, each within its own
// budget; its scripts must then complete the level when replayed.
TEST(Solve, FindsEasyLevelsFromScratch) {
    const std::string levels = std::string(GD_SOURCE_DIR) + "/assets/data/level/";
    for (const char* name : {"easy01", "easy02", "easy04"}) {
        std::string keys =
            (fs::temp_directory_path() / (std::to_string(getpid()) + "_" + name + ".keys")).string();
        std::string out;
        ASSERT_EQ(
            gdplay("solve " + levels + name + ".dat --budget 60 --cells " + cells + " --out " + keys, &out),
            0)
            << name << "\n"
            << out;
        EXPECT_EQ(gdplay("run --cells " + cells + " " + levels + name + ".dat " + keys, &out), 0)
            << name << "\n"
            << out;
        fs::remove(keys);
    }
}

}  // namespace
