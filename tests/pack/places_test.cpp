// The player-file map: names the game uses stay the same while the files
// live where the launcher put them.
#include "helpers.h"
#include "pack/places.h"
#include "pack/playerfiles.h"

namespace {

struct Places : ::testing::Test {
    ScratchDir dir;
    std::string home = dir.path + "/xdg";
    void SetUp() override {
        fs::create_directories(home + "/config");
        fs::create_directories(home + "/state");
        fs::create_directories("data");
    }
    void TearDown() override { resetPlayerPlaces(); }
};

TEST_F(Places, PlayerFilesAreReadAndSafelyWrittenAtTheirPlace) {
    writeFile(PLAYER_PLACES_PATH, "# written by the launcher\n\ngame.cfg " + home + "/config/game.cfg\n" +
                                      "data/save.dat " + home + "/state/save.dat\n");
    writeFile(home + "/config/game.cfg", "MUSIC 0\n");
    writeFile("game.cfg", "stale copy\n");
    resetPlayerPlaces();  // read from the game folder on first use, as the game does

    EXPECT_EQ(readViaLayer("game.cfg", "r"), "MUSIC 0\n");
    EXPECT_EQ(readViaLayer("./game.cfg", "r"), "MUSIC 0\n");
    for (const char* name : {"data/save.dat", "data\\save.dat"}) {
        PackedFile w = pfCreate(name);
        ASSERT_NE(w, nullptr) << name;
        pfPrintf(w, "saved as %s\n", name);
        EXPECT_EQ(pfCommit(w), 0);
    }
    EXPECT_EQ(readFile(home + "/state/save.dat"), "saved as data\\save.dat\n");
    EXPECT_FALSE(fs::exists("data/save.dat"));
    EXPECT_FALSE(fs::exists(pfTempPath(home + "/state/save.dat")));
    EXPECT_EQ(readFile("game.cfg"), "stale copy\n");  // left alone, not read
    // Other files, the player's or not, stay in the folder.
    writeFile("data/levels_easy.txt", "0 data/level/a.dat\n");
    EXPECT_EQ(readViaLayer("data/levels_easy.txt", "r"), "0 data/level/a.dat\n");
    EXPECT_EQ(playerPlace("data/levels_easy.txt"), "data/levels_easy.txt");
}

TEST_F(Places, OnlyPlayerFilesMoveAndOnlyToFullPaths) {
    std::string longLine = "data/records.txt /" + std::string(9000, 'x') + "\n";
    writeFile("map",
              "game.dat /tmp/elsewhere.dat\n"      // the game's data never moves
              "data/save.dat relative/save.dat\n"  // nor into a folder of the moment
              "game.cfg\n" +                       // no place at all
                  longLine +                       // cut lines are never half read
                  "data/levels_hard.txt " +
                  home + "/hard list.txt\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadPlayerPlaces("map"), 1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("map line 1 cannot place game.dat at /tmp/elsewhere.dat; it is skipped"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("map line 2 cannot place data/save.dat"), std::string::npos) << log;
    EXPECT_NE(log.find("map line 3 has no place"), std::string::npos) << log;
    EXPECT_NE(log.find("map line 4 is too long"), std::string::npos) << log;
    EXPECT_EQ(playerPlace("game.dat"), "game.dat");
    EXPECT_EQ(playerPlace("data/save.dat"), "data/save.dat");
    EXPECT_EQ(playerPlace("data/levels_hard.txt"),
              home + "/hard list.txt");  // the rest of the line, spaces and all

    EXPECT_EQ(loadPlayerPlaces("no such map"), 0);  // no map: every name is its own place
    EXPECT_EQ(playerPlace("data/levels_hard.txt"), "data/levels_hard.txt");
}

}  // namespace
