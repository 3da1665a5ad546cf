// The staged game on the headless screen: it starts without a missing-file
// message and its main menu over the title level and a level in play look
// finished. The frames are kept in the build folder (assets_shots/) for a
// look by eye.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"

namespace fs = std::filesystem;

namespace {

const fs::path GAME = fs::path(GD_BINARY_DIR) / "game";
const fs::path SHOTS = fs::path(GD_BINARY_DIR) / "assets_shots";

// A copy of the staged folder with our own options, so nothing is written
// into the staged game.
struct GameCopy {
    fs::path dir;
    GameCopy() {
        char tmpl[] = "/tmp/gd_assets_XXXXXX";
        dir = mkdtemp(tmpl);
        fs::copy(GAME, dir, fs::copy_options::recursive);
        std::ofstream(dir / "game.cfg")
            << "FULLSCREEN 0\nCOLOR_DEPTH 32\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\n";
    }
    ~GameCopy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Everything written to standard output and standard error meanwhile.
struct CaptureAll {
    int savedOut, savedErr;
    fs::path file = SHOTS / "startup.log";
    CaptureAll() {
        fs::create_directories(SHOTS);
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut = dup(1);
        savedErr = dup(2);
        FILE* f = std::fopen(file.c_str(), "w");
        dup2(fileno(f), 1);
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    std::string finish() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(savedOut);
        close(savedErr);
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

struct Look {
    size_t colours = 0;
    double litShare = 0;  // share of pixels that are not near black
};

Look lookOf(int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    int lit = 0, n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            uint32_t p = harness::pixel(x, y);
            colours.insert(p);
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            lit += (r + g + b) > 60;
            n++;
        }
    return {colours.size(), double(lit) / n};
}

void enter(int frames) {
    harness::tapKey(KEY_RETURN);
    harness::runFrames(frames, 20);
}

TEST(Screens, MenuOverTitleLevelAndLevelInPlayLookFinished) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    GameCopy copy;
    CaptureAll capture;
    int started = harness::start(copy.dir.c_str());
    harness::runFrames(40, 20);
    bool menuOpen = game.menuHead != nullptr;
    harness::saveScreen((SHOTS / "menu.bmp").c_str());
    Look menu = lookOf(0, 0, 800, 600);
    Look title = lookOf(160, 77, 640, 177);

    // New game, the first scenario, the first level.
    enter(20);
    enter(20);
    enter(60);
    bool playing = game.menuHead == nullptr && game.currentLevel != nullptr && game.player != nullptr;
    harness::saveScreen((SHOTS / "play.bmp").c_str());
    Look play = lookOf(0, 0, 800, 600);
    Look status = lookOf(0, 560, 800, 600);
    harness::stop();
    std::string log = capture.finish();

    ASSERT_EQ(started, 0) << log;
    for (const char* bad : {"Couldn't load", "cannot", "cannont", "No such file", "ERROR"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << " in:\n" << log;
    EXPECT_TRUE(menuOpen);
    // A painted scene, not a test pattern: many colours, much of it lit.
    EXPECT_GT(menu.colours, 600u);
    EXPECT_GT(menu.litShare, 0.45);
    EXPECT_GT(title.colours, 200u);
    EXPECT_TRUE(playing);
    EXPECT_GT(play.colours, 400u);
    EXPECT_GT(play.litShare, 0.3);
    EXPECT_GT(status.colours, 20u) << "the status line draws its text and crystal icons";
}

}  // namespace
