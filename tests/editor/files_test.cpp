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
#include "pack/archive.h"
#include "pack/vfile.h"

namespace {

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
        char d[] = "/tmp/gd-editor-files-XXXXXX";
        dir = mkdtemp(d);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        unmountArchives();
        ASSERT_EQ(chdir(cwd), 0);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

TEST_F(GameFolder, SavedLevelsJoinTheListOnceAndProgressStays) {
    std::string err;
    ASSERT_EQ(ensureFolderFor("data/levels_custom.txt"), 0);
    ASSERT_EQ(writeTextFile(CUSTOM_LIST, "970688 data/custom/old.dat\nEND\n# kept\n", &err), 0);
    ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), 0) << err;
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
    ASSERT_EQ(mountArchive("export/patch.dat", 0), 0);
    PackedFile f = pfOpen("data/custom/level01.dat", "r");
    ASSERT_NE(f, nullptr);
    char line[80] = {0};
    pfGets(line, sizeof line, f);
    pfClose(f);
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
