// The staged game folder: everything the game reads through the file layer
// is in game.dat and nowhere else, and the game starts from it alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include "core/gamestate.h"
#include "core/config.h"
#include "app/harness.h"
#include "menu/actions.h"
#include "menu/menu.h"
#include "pack/archive.h"
#include "pack/entry.h"
#include "world/level.h"

namespace fs = std::filesystem;

namespace {

const fs::path GAME = fs::path(GD_BINARY_DIR) / "game";
const fs::path TREE = fs::path(GD_BINARY_DIR) / "stage_tree";

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// What the game writes back or reads with standard I/O stays plain.
bool plainOnly(const std::string& rel) {
    bool levelList = startsWith(rel, "data/levels_") && rel.size() > 4 &&
                     rel.compare(rel.size() - 4, 4, ".txt") == 0 && rel.find('/', 5) == std::string::npos;
    return levelList || startsWith(rel, "data/music/") || startsWith(rel, "doc/") || rel == "gd_icon.bmp" ||
           rel == "game.cfg" || rel == "data/save.dat";
}

std::set<std::string> archiveNames() {
    std::set<std::string> names;
    if (mountArchive((GAME / "game.dat").c_str(), -1) == 0)
        for (uint32_t i = 0; i < archiveDirectorySize(); ++i) {
            std::string n = archiveDirectory()[i].name;
            for (char& c : n)
                if (c == '\\') c = '/';
            names.insert(n);
        }
    unmountArchives();
    return names;
}

TEST(Stage, PackedFilesExistOnlyInsideTheArchive) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    std::set<std::string> packed = archiveNames();
    ASSERT_FALSE(packed.empty());
    for (const std::string& n : packed) {
        EXPECT_FALSE(plainOnly(n)) << n << " must stay a plain file";
        EXPECT_FALSE(fs::exists(GAME / n)) << n << " is packed and also plain";
    }
    // Every staged data file is either packed or plain in the game folder.
    for (auto& e : fs::recursive_directory_iterator(TREE)) {
        if (!e.is_regular_file()) continue;
        std::string rel = e.path().lexically_relative(TREE).generic_string();
        if (plainOnly(rel)) EXPECT_TRUE(fs::exists(GAME / rel)) << rel << " missing from the game folder";
        else EXPECT_EQ(packed.count(rel), 1u) << rel << " missing from game.dat";
    }
    for (const char* needed :
         {"data/cells.txt", "data/sound.txt", "data/level/main.dat", "data/menu/main.mnu"})
        EXPECT_EQ(packed.count(needed), 1u) << needed;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A new player's options: the reader's defaults with music on, in exactly the
// form the game writes back, so the first exit changes nothing else.
TEST(Stage, ShippedOptionsAreTheDefaultsWithMusicOn) {
    const fs::path shipped = TREE / "game.cfg";
    ASSERT_TRUE(fs::exists(shipped)) << "build the stage target first";
    Options read;
    ASSERT_EQ(readConfig(shipped.c_str(), read), 0);
    Options expected;
    expected.music = 1;
    char tmpl[] = "/tmp/gd_cfg_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    ASSERT_EQ(writeConfig((dir / "game.cfg").c_str(), expected), 0);
    EXPECT_EQ(slurp(shipped), slurp(dir / "game.cfg"));
    EXPECT_EQ(read.music, 1);
    EXPECT_EQ(read.playDemo, Options().playDemo);
    fs::remove_all(dir);
}

// A copy of the staged folder, so the run writes its game.cfg elsewhere.
struct StagedCopy {
    fs::path dir;
    StagedCopy() {
        char tmpl[] = "/tmp/gd_stage_XXXXXX";
        dir = mkdtemp(tmpl);
        fs::copy(GAME, dir, fs::copy_options::recursive);
    }
    ~StagedCopy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST(Stage, GameStartsFromTheArchiveToTheMainMenu) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    StagedCopy copy;
    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(copy.dir.c_str()), 0);
    bool menu = harness::runUntil([] { return game.menuHead != nullptr; }, 500);
    harness::runFrames(3);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(menu);
    EXPECT_EQ(game.menuHead->type, 1);
    ASSERT_NE(game.currentLevel, nullptr);
    EXPECT_EQ(levelWasRead(game.currentLevel), 1) << "the title level did not load";
    EXPECT_EQ(out.find("cannot"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    // The title level is drawn around the menu: the frame is more than one colour.
    std::set<uint32_t> colours;
    for (int y = 0; y < 600; y += 20)
        for (int x = 0; x < 800; x += 20) colours.insert(harness::pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    EXPECT_EQ(harness::stop(), 0);
}

}  // namespace
