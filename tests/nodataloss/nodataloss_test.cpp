// Writing game.cfg, the quick save or a level list on a full disk, or where
// the file cannot be created: the previous file stays whole, the game says
// so and goes on. Every write goes to a temporary file made afresh first; a
// full disk is that file's fsync failing with ENOSPC (where many file systems
// report it), a file that cannot be created is its name taken by a folder.
// Both work as root too, where a read-only folder would not stop anything.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "pack/vfile.h"
#include "tests/playthrough/staged_game.h"
#include "tools/gdpack/writer.h"
#include "world/level.h"
#include "world/player.h"

namespace fs = std::filesystem;

// The temporary file whose data finds the disk full, empty for none.
static std::string fullDiskFile;

// Takes the place of the C library's fsync in this program: the file layer
// calls it before every rename, so this is where a full disk shows.
extern "C" int fsync(int fd) {
    if (!fullDiskFile.empty()) {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0 && fs::path(std::string(target, size_t(n))) == fs::absolute(fullDiskFile)) {
            errno = ENOSPC;
            return -1;
        }
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

using namespace staged;

// Held for exactly one frame: a held Ctrl+S saves again after each pause,
// and the second save would find the blocker gone with the first.
void pressOnce(int a, int b) { chord(a, b, 1); }

enum Way { FULL_DISK, CANNOT_CREATE };

struct NoDataLoss : testing::TestWithParam<Way> {
    std::optional<Copy> copy;
    fs::path dir;
    std::string out;
    bool capturing = false;

    void SetUp() override {
        ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
        copy.emplace("gd_loss");
        dir = copy->dir;
        writeFile(dir / "game.cfg",
                  "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n");
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
        fullDiskFile.clear();
        if (capturing) out = testing::internal::GetCapturedStdout();
        // Failures reported while the output was captured are in it.
        if (HasFailure()) std::cout << out;
    }

    // The next write of `file` fails.
    void block(const char* file) {
        fs::path tmp = dir / pfTempPath(file);
        if (GetParam() == FULL_DISK) fullDiskFile = tmp.string();
        else fs::create_directory(tmp);
    }
    void unblock(const char* file) {
        fullDiskFile.clear();
        fs::remove(dir / pfTempPath(file));
    }

    void begin() {
        testing::internal::CaptureStdout();
        capturing = true;
        ASSERT_EQ(harness::start(dir.c_str()), 0);
        ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 300));
    }
    // Main menu: new game, the easy scenario, its first level.
    void startFirstLevel() {
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 5);
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 15);
        levelSelectIndex = 0;
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 0);
        ASSERT_NE(game.player, nullptr);
    }
    void end() {
        EXPECT_EQ(harness::stop(), 0);
        out = testing::internal::GetCapturedStdout();
        capturing = false;
    }
};

TEST_P(NoDataLoss, OptionsFileStaysWholeAndShutdownEnds) {
    const std::string before = readFile(dir / "game.cfg");
    begin();
    options.playerFigure = 0;
    options.music = 1;
    block("game.cfg");
    harness::tapKey(KEY_F10);
    harness::runFrames(2);
    end();
    EXPECT_NE(out.find("I cannot open game.cfg for writing\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Quiting....\n"), std::string::npos) << "shutdown stopped early:\n" << out;
    EXPECT_EQ(readFile(dir / "game.cfg"), before);
}

TEST_P(NoDataLoss, QuickSaveStaysWholeAndPlayGoesOn) {
    begin();
    startFirstLevel();
    harness::runFrames(10);
    chord(KEY_LCTRL, KEY_S);
    ASSERT_TRUE(fs::exists(dir / "data/save.dat"));
    const std::string saved = readFile(dir / "data/save.dat");
    const int col = game.player->col, row = game.player->row;

    block("data/save.dat");
    Level* level = game.currentLevel;
    harness::pressKey(KEY_RIGHT);
    harness::runFrames(60);
    harness::releaseKey(KEY_RIGHT);
    harness::runFrames(30);
    pressOnce(KEY_LCTRL, KEY_S);
    EXPECT_EQ(readFile(dir / "data/save.dat"), saved);
    EXPECT_EQ(head(), 0) << "the failed save stopped the game";
    EXPECT_EQ(game.currentLevel, level);
    harness::runFrames(50);

    // The save kept is the one that loads.
    chord(KEY_LCTRL, KEY_L);
    EXPECT_EQ(game.player->col, col);
    EXPECT_EQ(game.player->row, row);
    end();
    EXPECT_NE(out.find("I cannot write level file data/save.dat\n"), std::string::npos) << out;
}

TEST_P(NoDataLoss, LevelListStaysWholeAndTheNextLevelFollows) {
    const fs::path list = dir / "data/levels_easy.txt";
    const std::string before = readFile(list);
    begin();
    startFirstLevel();
    block("data/levels_easy.txt");
    chord(KEY_LCTRL, KEY_N);  // the level is won
    ASSERT_EQ(head(), 8);
    tap(KEY_RETURN);
    EXPECT_EQ(readFile(list), before);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.levelIndex, 1) << "the next level did not follow";

    // With room again the next write keeps both completed levels.
    unblock("data/levels_easy.txt");
    chord(KEY_LCTRL, KEY_N);
    ASSERT_EQ(head(), 8);
    tap(KEY_RETURN);
    EXPECT_EQ(game.levelIndex, 2);
    std::istringstream in(readFile(list));
    for (int i = 0; i < 2; i++) {
        int32_t check = 0;
        std::string path;
        in >> check >> path;
        EXPECT_EQ(path, levelList.entries[i].path);
        EXPECT_EQ(check, levelCheckValue(levelList.entries[i].title))
            << "level " << i + 1 << " lost its mark";
    }
    end();
    EXPECT_NE(out.find("ERROR: I cannot write to data/levels_easy.txt\n"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Writes, NoDataLoss, testing::Values(FULL_DISK, CANNOT_CREATE),
                         [](const testing::TestParamInfo<Way>& i) {
                             return std::string(i.param == FULL_DISK ? "FullDisk" : "CannotCreate");
                         });

// The player's own files against a patch and a session that ends badly.
struct PlayerFiles : testing::Test {
    std::optional<Copy> copy;
    fs::path dir;
    void SetUp() override {
        ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
        copy.emplace("gd_own");
        dir = copy->dir;
        writeFile(dir / "game.cfg",
                  "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n");
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
    }
    void start() {
        ASSERT_EQ(harness::start(dir.c_str()), 0);
        ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 300));
    }
    // Main menu: new game, the easy scenario, level `index` of its list.
    void startLevel(int index) {
        tap(KEY_RETURN);
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 15);
        levelSelectIndex = index;
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 0);
    }
    void select(int button) {
        for (int i = 0; i < 12 && game.menuHead && game.menuHead->selected != button; i++) tap(KEY_DOWN);
        ASSERT_TRUE(game.menuHead && game.menuHead->selected == button);
    }
    std::string cfgLine(const char* key) {
        std::istringstream in(readFile(dir / "game.cfg"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(std::string(key) + " ", 0) == 0) return line;
        return "";
    }
};

TEST_F(PlayerFiles, PatchCannotShadowTheListOrTheSave) {
    const fs::path list = dir / "data/levels_easy.txt";
    const std::string staged = readFile(list);
    std::istringstream lines(staged);
    std::string first;
    std::getline(lines, first);
    const std::string firstLevel = first.substr(first.find(' ') + 1);
    std::string title = readFile(TREE / firstLevel);
    title = title.substr(0, title.find('\n') + 1);
    // The player has completed the first level and has a quick save.
    const std::string marked = std::to_string(levelCheckValue(title.c_str())) + " " + firstLevel + "\n" +
                               staged.substr(first.size() + 1);
    writeFile(list, marked);
    testing::internal::CaptureStdout();
    start();
    startLevel(1);
    chord(KEY_LCTRL, KEY_S);
    const std::string saveTitle = game.currentLevel->title;
    EXPECT_EQ(harness::stop(), 0);
    const std::string save = readFile(dir / "data/save.dat");
    ASSERT_FALSE(save.empty());

    // A patch that carries a fresh list and another save.
    const fs::path src = dir / "patch_src";
    writeFile(src / "data/levels_easy.txt", staged);
    writeFile(src / "data/save.dat", "PATCHED SAVE\n" + save.substr(save.find('\n') + 1));
    std::vector<PackSource> sources;
    std::string error;
    ASSERT_EQ(collectSources(src.string(), {"data"}, &sources, &error), 0) << error;
    ASSERT_EQ(writeArchive((dir / "patch.dat").string(), 0, sources, &error), 0) << error;

    start();
    tap(KEY_RETURN);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 15);
    EXPECT_EQ(levelList.entries[0].completed, 1) << "the patch's list was read";
    levelSelectIndex = 1;
    tap(KEY_RETURN);
    chord(KEY_LCTRL, KEY_L);
    ASSERT_NE(game.currentLevel, nullptr);
    EXPECT_EQ(game.currentLevel->title, saveTitle) << "the patch's save was loaded";
    chord(KEY_LCTRL, KEY_N);  // the second level is won
    ASSERT_EQ(head(), 8);
    tap(KEY_RETURN);
    EXPECT_EQ(harness::stop(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* name : {"data/levels_easy.txt", "data/save.dat"})
        EXPECT_NE(out.find(std::string("patch.dat holds ") + name + ", a file of the player's own"),
                  std::string::npos)
            << out;
    std::istringstream in(readFile(list));
    for (int i = 0; i < 2; i++) {
        int32_t check = 0;
        std::string path;
        in >> check >> path;
        EXPECT_EQ(check, levelCheckValue(levelList.entries[i].title)) << "level " << i + 1 << " has no mark";
    }
    EXPECT_EQ(readFile(dir / "data/save.dat"), save);
}

TEST_F(PlayerFiles, OptionsReachTheDiskAsTheyChange) {
    testing::internal::CaptureStdout();
    start();
    select(4);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 16);
    tap(KEY_RETURN);  // the man figure
    EXPECT_EQ(cfgLine("PLAYER"), "PLAYER 0");
    select(2);
    tap(KEY_RETURN);  // music on
    EXPECT_EQ(cfgLine("MUSIC"), "MUSIC 1");
    chord(KEY_LALT, KEY_RETURN);  // full screen, or back if the display has none
    EXPECT_EQ(cfgLine("FULLSCREEN"), "FULLSCREEN " + std::to_string(options.fullscreen));
    // All of it is on the disk before the game ends, as if it never did.
    EXPECT_EQ(harness::stop(), 0);
    testing::internal::GetCapturedStdout();
}

// The real thing where this machine lets us mount: the game folder on a
// small tmpfs filled to the last page, so every write fails for as long as
// the game runs, held keys and repeated saves included.
struct FullTmpfs : testing::Test {
    fs::path dir;
    bool mounted = false;

    void SetUp() override {
        ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
        char tmpl[] = "/tmp/gd_full_XXXXXX";
        dir = mkdtemp(tmpl);
        uintmax_t need = 0;
        for (auto& e : fs::recursive_directory_iterator(GAME))
            if (e.is_regular_file()) need += e.file_size() + 4096;
        std::string opts = "size=" + std::to_string(need + (1 << 20));
        mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
        if (!mounted) GTEST_SKIP() << "cannot mount a tmpfs here; the injected failures above cover it";
        fs::copy(GAME, dir, fs::copy_options::recursive);
        fs::remove(dir / "data" / "save.dat");
        writeFile(dir / "game.cfg",
                  "FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n");
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
        if (mounted) umount(dir.c_str());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void fill() {
        FILE* f = std::fopen((dir / "filler").c_str(), "w");
        ASSERT_NE(f, nullptr);
        static const char page[4096] = {};
        while (std::fwrite(page, 1, sizeof page, f) == sizeof page && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
};

TEST_F(FullTmpfs, NothingSavedIsLostWhileTheDiskIsFull) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(dir.c_str()), 0);
    ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 300));
    for (int key : {KEY_RETURN, KEY_RETURN, KEY_RETURN}) tap(key);
    ASSERT_EQ(head(), 0);
    chord(KEY_LCTRL, KEY_S);
    const std::string saved = readFile(dir / "data/save.dat");
    const std::string list = readFile(dir / "data/levels_easy.txt");
    const std::string cfg = readFile(dir / "game.cfg");
    ASSERT_FALSE(saved.empty());
    fill();

    harness::pressKey(KEY_RIGHT);
    harness::runFrames(60);
    harness::releaseKey(KEY_RIGHT);
    harness::runFrames(30);
    chord(KEY_LCTRL, KEY_S);  // held: it saves, fails, waits and tries again
    EXPECT_EQ(readFile(dir / "data/save.dat"), saved);
    chord(KEY_LCTRL, KEY_N);
    ASSERT_EQ(head(), 8);
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.levelIndex, 1);
    EXPECT_EQ(readFile(dir / "data/levels_easy.txt"), list);
    options.playerFigure = 0;
    harness::tapKey(KEY_F10);
    harness::runFrames(2);
    EXPECT_EQ(harness::stop(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(dir / "game.cfg"), cfg);
    for (const char* m :
         {"I cannot write level file data/save.dat\n", "ERROR: I cannot write to data/levels_easy.txt\n",
          "I cannot open game.cfg for writing\n", "Quiting....\n"})
        EXPECT_NE(out.find(m), std::string::npos) << m;
    for (auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path() << " left behind";
}

}  // namespace
