// The file layer on plain files, and where it chooses between plain files
// and archive entries.
#include "helpers.h"

namespace {

struct PlainFiles : ::testing::Test {
    ScratchDir dir;
};

TEST_F(PlainFiles, BehaveLikeStandardIo) {
    writeFile("data/t.txt", "one\r\ntwo\nthree");
    PackedFile f = pfOpen("data/t.txt", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(pfStream(f), nullptr);
    char line[80];
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");  // CR before LF dropped in text mode
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "three");
    EXPECT_EQ(pfGets(line, sizeof line, f), nullptr);
    EXPECT_EQ(pfSeek(f, 0, 2), 0);
    EXPECT_EQ(pfTell(f), 14);
    EXPECT_EQ(pfSeek(f, 1, 0), 0);
    char b[3];
    EXPECT_EQ(pfRead(b, 1, 3, f), 3u);
    EXPECT_EQ(std::string(b, 3), "ne\r");
    EXPECT_EQ(pfClose(f), 0);
    EXPECT_EQ(readViaLayer("data/t.txt", "rb"), "one\r\ntwo\nthree");  // binary keeps every byte

    EXPECT_EQ(pfOpen("data/missing.txt", "r"), nullptr);
    EXPECT_EQ(pfClose(nullptr), -1);
}

TEST_F(PlainFiles, WritingNeverReachesAnArchive) {
    packFiles("game.dat", {{"data/menu/main.mnu", "archived\n"}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    fs::create_directories("data/menu");
    PackedFile w = pfOpen("data/menu/main.mnu", "w");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(pfStream(w), nullptr);
    EXPECT_GT(pfPrintf(w, "%d %s\n", 0, "plain"), 0);
    EXPECT_EQ(pfClose(w), 0);
    EXPECT_EQ(readFile("data/menu/main.mnu"), "0 plain\n");
    // Reading still prefers the archive; archive handles take no writes.
    PackedFile r = pfOpen("data/menu/main.mnu", "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(pfWrite("x", 1, 1, r), 0u);
    EXPECT_EQ(pfCommit(r), -1);
    EXPECT_EQ(slurp(r), "archived\n");
    pfClose(r);
}

TEST_F(PlainFiles, SafeWritersReplaceOnlyWhenComplete) {
    writeFile("save.dat", "old");
    PackedFile f = pfCreate("save.dat");
    ASSERT_NE(f, nullptr);
    pfPrintf(f, "new");
    pfAbandon(f);
    EXPECT_EQ(readFile("save.dat"), "old");
    f = pfCreate("save.dat");
    pfPrintf(f, "new");
    EXPECT_EQ(pfCommit(f), 0);
    EXPECT_EQ(readFile("save.dat"), "new");
    EXPECT_FALSE(fs::exists(pfTempPath("save.dat")));
}

}  // namespace
