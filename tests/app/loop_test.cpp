// The real game, run headless through the harness, in a scratch game folder.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "frontend/boot.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "gfx/video.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "tests/gfx/testdir.h"
#include "world/level.h"
#include "world/player.h"

namespace {

// The extra lines the writer puts after the six.
const char* const fullVolumes = "EFFECTS_VOLUME 10\nMUSIC_VOLUME 10\n";

struct Loop : ::testing::Test {
    ScratchDir dir;
    void start(const char* cfg = nullptr) {
        if (cfg) writeFile("game.cfg", cfg);
        testing::internal::CaptureStdout();
        int r = harness::start(dir.path.c_str());
        startOutput = testing::internal::GetCapturedStdout();
        ASSERT_EQ(r, 0) << startOutput;
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
        setVideoModeOpener(nullptr);
    }
    // Play without menus on a level that does not end by itself.
    void play() {
        freeMenus();
        ASSERT_NE(game.currentLevel, nullptr);
        game.currentLevel->crystalTarget = 5;
        game.crystalsCollected = 0;
    }
    int headType() { return game.menuHead ? game.menuHead->type : 0; }
    int secondType() { return game.menuHead && game.menuHead->next ? game.menuHead->next->type : 0; }
    std::string startOutput;
};

const char* const oddCfg = "FULLSCREEN 7\nCOLOR_DEPTH 16\nSHOW_FPS 5\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n";

}  // namespace

TEST_F(Loop, StartsQuitsOnTheQuitKeysAndKeepsTheOptions) {
    start(oddCfg);
    EXPECT_EQ(startOutput.rfind("Initializing SDL.\nSDL initialized.\n", 0), 0u) << startOutput;
    EXPECT_EQ(options.fullscreen, 7);
    EXPECT_NE(windowSurface()->flags & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(headType(), 1);  // the main menu over the title level
    EXPECT_NE(game.currentLevel, nullptr);

    SDL_Event close = {};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    harness::pressKey(KEY_RALT);
    harness::pressKey(KEY_F4);  // only Left Alt counts for Alt+F4
    EXPECT_EQ(harness::runFrames(3), 3);
    EXPECT_EQ(game.quitRequested, 0);
    harness::releaseKey(KEY_RALT);
    harness::pressKey(KEY_LALT);
    EXPECT_EQ(harness::runFrames(3), 1);
    EXPECT_EQ(game.quitRequested, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(harness::stop(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Quiting SDL.\nQuiting....\n"), std::string::npos);
    EXPECT_EQ(readFile("game.cfg"), std::string(oddCfg) + fullVolumes);  // the six as read

    unlink("game.cfg");
    start();
    EXPECT_NE(startOutput.find("I cannont read game.cfg\n"), std::string::npos);
    harness::tapKey(KEY_F10);
    EXPECT_EQ(harness::runFrames(5), 1);
    harness::stop();
    EXPECT_EQ(readFile("game.cfg"),
              std::string("FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\n") +
                  fullVolumes);

    // A stop signal (logout, kill, Ctrl+C) ends it the same way.
    start();
    catchStopSignals();
    std::raise(SIGTERM);
    EXPECT_EQ(harness::runFrames(5), 1);
    EXPECT_EQ(game.quitRequested, 1);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    harness::stop();
}

TEST_F(Loop, AltEnterTogglesFullScreenAndItsWaitIsNoGameTime) {
    start();
    harness::setKey(KEY_LALT, true);
    harness::pressKey(KEY_RETURN);
    harness::runFrames(1);  // the poll at its end sees Enter
    int32_t before = gameClock;
    testing::internal::CaptureStdout();
    harness::runFrames(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(options.fullscreen, 1);
    EXPECT_NE(windowSurface()->flags & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(keyState[KEY_RETURN], 0);
    EXPECT_NE(out.find("Set 800x600 at 16 bits-per-pixel mode\nVIDEO_DRIVER: dummy\n"), std::string::npos);
    EXPECT_LT(gameClock - before, 20);  // the 500 ms wait is not counted
    harness::runFrames(1);
    EXPECT_EQ(options.fullscreen, 1);  // Enter was cleared: no second toggle
    harness::stop();
    EXPECT_EQ(readFile("game.cfg").rfind("FULLSCREEN 1\n", 0), 0u);
}

TEST_F(Loop, EscapeOpensTheInGameMenuOnce) {
    start();
    play();
    harness::setKey(KEY_ESCAPE, true);
    harness::runFrames(1);
    EXPECT_EQ(headType(), 7);
    EXPECT_EQ(secondType(), 0);
    EXPECT_EQ(keyState[KEY_ESCAPE], 0);
}

TEST_F(Loop, LevelEndAndDeathOpenTheirMenus) {
    struct {
        int levelIndex, levelCount;
        bool dead;
        int first, second;
    } cases[] = {
        {0, 3, false, 8, 0}, {1, 3, false, 8, 0}, {2, 3, false, 9, 0},
        {0, 0, false, 9, 0}, {0, 3, true, 8, 3},
    };
    start();
    for (auto& c : cases) {
        play();
        game.currentLevel->crystalTarget = 0;  // reached at once
        game.levelIndex = c.levelIndex;
        levelList.levelCount = c.levelCount;
        delete game.player;
        game.player = nullptr;
        if (c.dead) {
            game.player = new Player;
            game.player->dead = 1;
        }
        harness::runFrames(1);
        EXPECT_EQ(headType(), c.first) << c.levelIndex << "/" << c.levelCount;
        EXPECT_EQ(secondType(), c.second) << c.levelIndex << "/" << c.levelCount;
    }
    // While a menu is open nothing is checked.
    harness::runFrames(1);
    EXPECT_EQ(headType(), 8);
    EXPECT_EQ(secondType(), 3);
    levelList.levelCount = 0;
}

TEST_F(Loop, CtrlNReachesTheTarget) {
    start();
    play();
    levelList.levelCount = 3;
    game.levelIndex = 0;
    harness::setKey(KEY_LCTRL, true);
    harness::setKey(KEY_N, true);
    harness::runFrames(1);
    EXPECT_EQ(game.crystalsCollected, 5);
    EXPECT_EQ(headType(), 8);
    levelList.levelCount = 0;
}

TEST_F(Loop, WithoutLevelOrMenuTheTitleComesBack) {
    start();
    freeMenus();
    freeLevel(game.currentLevel);
    delete game.currentLevel;
    game.currentLevel = nullptr;
    harness::runFrames(1);
    EXPECT_EQ(headType(), 1);
    EXPECT_NE(game.currentLevel, nullptr);
}

TEST_F(Loop, FrameRateIsDrawnWhenAsked) {
    // A font of solid white glyphs.
    writeBmp("data/font/font.bmp", 512, 512, [](int, int) { return 0xffffffu; });
    start("FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 1\n");
    harness::runFrames(60);
    EXPECT_GT(game.framesPerSecond, 0);
    EXPECT_EQ(harness::pixel(6, 6), 0xffffffu);
    EXPECT_EQ(harness::pixel(4, 4), 0u);
    EXPECT_EQ(harness::saveScreen("shot.bmp"), 0);
    SDL_Surface* shot = SDL_LoadBMP("shot.bmp");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);
    SDL_FreeSurface(shot);
    options.showFps = 0;
    harness::runFrames(1);
    EXPECT_NE(harness::pixel(6, 6), 0xffffffu);
}

TEST_F(Loop, NoVideoEndsStartUpAtOnce) {
    setVideoModeOpener([](int, int, int, uint32_t) -> SDL_Surface* { return nullptr; });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(harness::start(dir.path.c_str()), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't set video mode: "), std::string::npos);
    EXPECT_EQ(out.find("ERROR: No such file data/cells.txt!"), std::string::npos);  // never got there
    EXPECT_EQ(game.sound, nullptr);
    EXPECT_FALSE(harness::running());
    setVideoModeOpener(nullptr);
    start();  // and the next start works
}

// The staged game folder of this build, copied so that the test may write.
TEST_F(Loop, StagedGameShowsItsMenuAndRemembersItsOptions) {
    std::string staged = std::string(GD_BINARY_DIR) + "/game";
    if (access((staged + "/gleamdeep").c_str(), F_OK) != 0) GTEST_SKIP() << "no staged game in " << staged;
    ASSERT_EQ(std::system(("cp -r '" + staged + "/.' .").c_str()), 0);
    unlink("game.cfg");
    start();
    harness::runFrames(50);
    int lit = 0;
    for (int y = 0; y < 600; y += 20)
        for (int x = 0; x < 800; x += 20) lit += harness::pixel(x, y) != 0;
    EXPECT_GT(lit, 20);  // the main menu is on the screen
    options.playerFigure = 1;
    harness::tapKey(KEY_F10);
    EXPECT_EQ(harness::runFrames(5), 1);
    harness::stop();
    EXPECT_EQ(readFile("game.cfg"),
              std::string("FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n") +
                  fullVolumes);
    start();
    EXPECT_EQ(options.playerFigure, 1);
}

TEST_F(Loop, PointerCellFollowsTheMouseWhileAMenuIsOpen) {
    writeBmp("dummy.bmp", 1, 1, [](int, int) { return 0u; });
    writeBmp("pointer.bmp", 8, 8, [](int x, int) { return x < 4 ? 0xffffffu : 0xff00ffu; });
    writeFile("data/cells.txt", "0 dummy.bmp 0 0\n2 pointer.bmp 0 0\nEND\n");
    start();
    harness::moveMouse(100, 120);
    harness::runFrames(2);  // polled at the end of the first, drawn in the second
    EXPECT_EQ(game.mouseX, 100);
    EXPECT_EQ(game.mouseY, 120);
    EXPECT_EQ(harness::pixel(100, 120), 0xffffffu);
    EXPECT_EQ(harness::pixel(105, 120), 0u);  // its transparent half
    play();
    harness::runFrames(1);
    EXPECT_EQ(harness::pixel(100, 120), 0u);  // no menu, no pointer
}

TEST_F(Loop, StartUpRunsInItsOrder) {
    start();  // an empty folder: every file is missing
    const char* steps[] = {
        "Initializing SDL.\n",
        "I cannont read game.cfg\n",
        "SDL initialized.\n",
        "Set 800x600 at 16 bits-per-pixel mode\n",
        "VIDEO_DRIVER: dummy\n",
        "ERROR: No such file data/cells.txt!\n",
        "I cannot read level file data/level/main.dat\n",
    };
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = startOutput.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "in\n" << startOutput;
        at = found + 1;
    }
    EXPECT_EQ(headType(), 1);
    EXPECT_EQ(game.player, nullptr);
    EXPECT_NE(game.sound, nullptr);
}

TEST_F(Loop, CtrlSSavesWhileHeldAndOnlyInPlay) {
    // A title level that is read whole (an unreadable one cannot be saved).
    writeFile("data/level/main.dat", readFile(GD_SOURCE_DIR "/tests/fixtures/menu/a.dat"));
    start();
    harness::setKey(KEY_LCTRL, true);
    harness::setKey(KEY_S, true);
    harness::runFrames(1);  // the main menu is open: no save
    EXPECT_EQ(readFile("data/save.dat"), "<missing>");

    play();
    game.player = new Player;  // a game without a player cannot be saved
    int32_t before = gameClock;
    harness::runFrames(1);
    EXPECT_NE(readFile("data/save.dat"), "<missing>");
    EXPECT_LT(gameClock - before, 20);
    EXPECT_STREQ(menuNotice, "GAME SAVED");
    // Held, it saves again every 200 ms of play, not every frame. A save
    // that cannot be written says so instead.
    unlink("data/save.dat");
    mkdir("data/save.dat", 0755);
    harness::runFrames(1);
    EXPECT_STREQ(menuNotice, "GAME SAVED");
    harness::runFrames(20);
    EXPECT_STREQ(menuNotice, "I CANNOT SAVE THE GAME");
    rmdir("data/save.dat");
    menuNoticeUntil = 0;
    harness::runFrames(20);  // still held: saved again
    EXPECT_NE(readFile("data/save.dat"), "<missing>");

    unlink("data/save.dat");
    harness::setKey(KEY_LCTRL, false);  // S alone does nothing
    harness::runFrames(1);
    EXPECT_EQ(readFile("data/save.dat"), "<missing>");

    // Escape in the same frame opens the in-game menu, and the Ctrl keys are
    // then left alone.
    harness::setKey(KEY_LCTRL, true);
    harness::setKey(KEY_ESCAPE, true);
    harness::runFrames(1);
    EXPECT_EQ(headType(), 7);
    EXPECT_EQ(readFile("data/save.dat"), "<missing>");
}
