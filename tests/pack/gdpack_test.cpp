// The gdpack program: packing folders, listing, extracting, offsets and bad input.
#include "helpers.h"

namespace {

int gdpack(const std::vector<std::string>& args, std::string* out = nullptr) {
    return runGdpack(args, out, false);
}

struct Gdpack : ::testing::Test {
    ScratchDir dir;
};

TEST_F(Gdpack, PacksFoldersListsAndExtracts) {
    writeFile("tree/data/cells.txt", textBytes(3000));
    writeFile("tree/data/font/font.bmp", randomBytes(70000, 1));
    writeFile("tree/data/empty", "");
    writeFile("tree/data/menu/main.mnu", "0 data/level/a.dat\nEND\n");
    ASSERT_EQ(gdpack({"game.dat", "tree", "data/font", "data/cells.txt", "data/empty"}), 0);
    std::string listing;
    ASSERT_EQ(gdpack({"--list", "game.dat"}, &listing), 0);
    EXPECT_NE(listing.find("data\\font\\font.bmp"), std::string::npos) << listing;
    EXPECT_NE(listing.find("data\\cells.txt"), std::string::npos);
    EXPECT_EQ(listing.find("main.mnu"), std::string::npos);  // only what was named
    // One file from the folder data/font plus the two files named singly.
    EXPECT_NE(listing.find("3 entries"), std::string::npos);

    ASSERT_EQ(gdpack({"--extract", "game.dat", "out"}), 0);
    for (const char* f : {"data/cells.txt", "data/font/font.bmp", "data/empty"})
        EXPECT_TRUE(readFile(std::string("out/") + f) == readFile(std::string("tree/") + f)) << f;
    EXPECT_FALSE(fs::exists("out/data/menu/main.mnu"));

    // A whole folder, appended behind another file.
    writeFile("bundle", "HEAD");
    // The offset equals the length of HEAD, so the archive begins right behind those bytes.
    ASSERT_EQ(gdpack({"--offset", "4", "bundle", "tree", "."}), 0);
    EXPECT_EQ(readFile("bundle").substr(0, 4), "HEAD");
    ASSERT_EQ(gdpack({"--offset", "4", "--list", "bundle"}, &listing), 0);
    EXPECT_NE(listing.find("4 entries"), std::string::npos) << listing;
    ASSERT_EQ(mountArchive("bundle", 4), 0);
    EXPECT_EQ(readViaLayer("data/menu/main.mnu"), "0 data/level/a.dat\nEND\n");
}

TEST_F(Gdpack, RefusesBadInputWithoutDamage) {
    writeFile("tree/a.txt", "a");
    ASSERT_EQ(gdpack({"game.dat", "tree", "a.txt"}), 0);
    const std::string good = readFile("game.dat");
    EXPECT_NE(gdpack({"game.dat", "tree", "missing.txt"}), 0);
    writeFile("outside.txt", "o");
    EXPECT_NE(gdpack({"game.dat", "tree", "../outside.txt"}), 0);  // paths stay inside the root
    EXPECT_NE(gdpack({"game.dat"}), 0);
    EXPECT_NE(gdpack({"--offset", "x", "game.dat", "tree", "a.txt"}), 0);
    EXPECT_NE(gdpack({"--list", "tree/a.txt"}), 0);
    EXPECT_EQ(readFile("game.dat"), good);  // a failed run leaves the old archive
    EXPECT_FALSE(fs::exists("game.dat.tmp"));

    // Entry names from an archive never lead outside the extraction folder.
    writeFile("payload", "evil");
    std::vector<PackSource> sources = {
        {"..\\escaped.txt", "payload"}, {"ok.txt", "payload"}, {"\\rooted.txt", "payload"}};
    std::string error;
    ASSERT_EQ(writeArchive("evil.dat", 0, sources, &error), 0) << error;
    fs::create_directories("x/out");
    EXPECT_NE(gdpack({"--extract", "evil.dat", "x/out"}), 0);
    EXPECT_FALSE(fs::exists("x/escaped.txt"));
    EXPECT_EQ(readFile("x/out/ok.txt"), "evil");

    // Names that differ only in case would hide each other.
    sources = {{"a.txt", "payload"}, {"A.TXT", "payload"}};
    EXPECT_EQ(writeArchive("dup.dat", 0, sources, &error), 1);
}

}  // namespace
