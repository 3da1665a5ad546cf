// My Levels: the editor adds saved levels to the player's list without
// touching what is there, and exports the list with its levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "editor/files.h"
#include "editor/model.h"
#include "core/cellanim.h"
#include "pack/archive.h"
#include "pack/levelpack.h"
#include "pack/vfile.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// text comparison in the caller.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs in a fresh game folder.
struct GameFolder : ::testing::Test {
    std::string dir;
    char cwd[4096];
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array and not a string literal.
        char d[] = "/tmp/gd-editor-files-XXXXXX";
        dir = mkdtemp(d);
        // The paths under test are relative, such as data/custom/level01.dat, so entering the new
        // folder keeps each test away from real game data.
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // The export test mounts an archive from this folder. It is released before the folder
        // goes, so that later tests do not look names up in it.
        unmountArchives();
        // The old folder is restored before the removal, so the process does not stay in a deleted
        // directory.
        ASSERT_EQ(chdir(cwd), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

TEST_F(GameFolder, SavedLevelsJoinTheListOnceAndProgressStays) {
    std::string err;
    ASSERT_EQ(ensureFolderFor("data/levels_custom.txt"), 0);
    // The list starts with a scored entry and a line after END. Both have to survive, and the new
    // entry must land before END with a 0 in front.
    ASSERT_EQ(writeTextFile(CUSTOM_LIST, "970688 data/custom/old.dat\nEND\n# kept\n", &err), 0);
    ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), 0) << err;
    // Adding the same path again succeeds but leaves the list alone, so saving a level repeatedly
    // gives one entry.
    ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), 0) << err;
    EXPECT_EQ(slurp(CUSTOM_LIST), "970688 data/custom/old.dat\n0 data/custom/level01.dat\nEND\n# kept\n");
    // A missing list is made.
    ASSERT_EQ(addToList("data/other.txt", "data/custom/a.dat", &err), 0);
    EXPECT_EQ(slurp("data/other.txt"), "0 data/custom/a.dat\nEND\n");
}

TEST_F(GameFolder, NewLevelsTakeTheFirstFreeName) {
    EXPECT_EQ(freeLevelPath(), "data/custom/level01.dat");
    std::string err;
    ensureFolderFor("data/custom/level01.dat");
    writeTextFile("data/custom/level01.dat", "x", &err);
    // The name follows from the files on disk: with level01.dat present, the next number is taken.
    EXPECT_EQ(freeLevelPath(), "data/custom/level02.dat");
}

TEST_F(GameFolder, ExportWritesAFolderAndAPatchTheGameReads) {
    std::string err, msg;
    LevelDoc d;
    d.title = "Shared Cave";
    ensureFolderFor("data/custom/x.dat");
    ASSERT_EQ(writeTextFile("data/custom/level01.dat", formatLevel(d), &err), 0);
    ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), 0);
    ASSERT_EQ(exportLevels(CUSTOM_LIST, "export", &msg), 0) << msg;
    EXPECT_EQ(slurp("export/data/custom/level01.dat"), formatLevel(d));
    EXPECT_EQ(slurp("export/data/levels_custom.txt"), "0 data/custom/level01.dat\nEND\n");
    // The patch holds the level under its own name.
    unlink("data/custom/level01.dat");
    // With the loose copy deleted above, the read below can only be served by the mounted patch.
    ASSERT_EQ(mountArchive("export/patch.dat", 0), 0);
    PackedFile f = pfOpen("data/custom/level01.dat", "r");
    ASSERT_NE(f, nullptr);
    char line[80] = {0};
    pfGets(line, sizeof line, f);
    pfClose(f);
    // pfGets keeps the line end, so the newline belongs to the expected title.
    EXPECT_STREQ(line, "Shared Cave\n");
}

TEST_F(GameFolder, ExportRefusesPathsLeavingTheFolder) {
    std::string err, msg;
    ensureFolderFor(CUSTOM_LIST);
    writeTextFile(CUSTOM_LIST, "0 data/../../etc/passwd\nEND\n", &err);
    EXPECT_EQ(exportLevels(CUSTOM_LIST, "export", &msg), -1);
    EXPECT_NE(msg.find("not a file inside the game folder"), std::string::npos) << msg;
    writeTextFile(CUSTOM_LIST, "END\n", &err);
    EXPECT_EQ(exportLevels(CUSTOM_LIST, "export", &msg), -1);
}

}  // namespace

namespace {

TEST_F(GameFolder, SharesMyLevelsAsAPackWithProofsNeverOverwriting) {
    ASSERT_EQ(readCellAnimations(GD_BINARY_DIR "/stage_tree/data/cells.txt"), 0);
    const std::string src = GD_SOURCE_DIR;
    const std::string level = slurp(src + "/assets/data/level/easy01.dat");
    const std::string solution = slurp(src + "/assets/solutions/easy01.keys");
    std::string err;
    ASSERT_EQ(ensureFolderFor("data/custom/x"), 0);
    ASSERT_EQ(ensureFolderFor("data/tapes/x"), 0);
    ASSERT_EQ(writeTextFile("data/custom/level01.dat", level, &err), 0) << err;
    ASSERT_EQ(writeTextFile("data/custom/level02.dat", level, &err), 0) << err;
    ASSERT_EQ(writeTextFile("data/custom/level03.dat", "Broken\n++\n", &err), 0) << err;
    ASSERT_EQ(writeTextFile("data/custom/level04.dat", level, &err), 0) << err;
    // level01: the solver's script beside it; level02: the author's tape;
    // level04: a script that does not complete it, so it travels without one.
    ASSERT_EQ(writeTextFile("data/custom/level01.keys", solution, &err), 0) << err;
    ASSERT_EQ(writeTextFile("data/tapes/custom-level02.keys", solution, &err), 0) << err;
    ASSERT_EQ(writeTextFile("data/custom/level04.keys", "R 3\n", &err), 0) << err;
    ASSERT_EQ(
        writeTextFile(CUSTOM_LIST,
                      "0 data/custom/level01.dat\n0 data/custom/level02.dat\n0 data/custom/level03.dat\n"
                      "0 data/custom/level04.dat\nEND\n",
                      &err),
        0);
    std::string msg;
    ASSERT_EQ(exportLevelPack(CUSTOM_LIST, "My Caves", "Me", "export", &msg), 0) << msg;
    EXPECT_EQ(msg, "export/my-caves.gdpack (3 levels, 2 with a proof, 1 left out: they fail the lint)");
    LevelPack pack;
    std::string why;
    ASSERT_EQ(readLevelPack("export/my-caves.gdpack", &pack, &why), 0) << why;
    EXPECT_EQ(pack.manifest.title, "My Caves");
    EXPECT_EQ(pack.manifest.author, "Me");
    ASSERT_EQ(pack.levels.size(), 3u);
    EXPECT_EQ(pack.levels[0].solution, solution);
    EXPECT_EQ(pack.levels[1].solution, solution);
    EXPECT_EQ(pack.levels[2].solution, "");

    // Exported again: a second file, the first one kept.
    const std::string first = slurp("export/my-caves.gdpack");
    ASSERT_EQ(exportLevelPack(CUSTOM_LIST, "My Caves", "Me", "export", &msg), 0) << msg;
    EXPECT_EQ(msg.rfind("export/my-caves-2.gdpack", 0), 0u) << msg;
    EXPECT_EQ(slurp("export/my-caves.gdpack"), first);
}

}  // namespace
