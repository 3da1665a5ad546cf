// Presses act once, taps are never lost, and a recorded play replays the
// same: the real main loop fed with SDL events.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "frontend/input.h"
#include "flow.h"
#include "helpers.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "world/level.h"
#include "world/player.h"
#include "world/replay.h"
#include "world/tick.h"

namespace {

// Open ground: soil to dig, crystals resting on it or on walls, never
// enough of them to end the cave.
std::string openCave() {
    const char* rows[15] = {
        "XXXXXXXXXXXXXXXXXXXX", "XS0                X", "X -- 0             X", "X  XXXX            X",
        "X                  X", "X                  X", "X                  X", "X                  X",
        "X                  X", "X                  X", "X                  X", "X                  X",
        "X                  X", "X                  X", "XXXXXXXXXXXXXXXXXXXX",
    };
    std::string s = "OPEN CAVE\n";
    for (const char* r : rows) s += std::string(r) + "\n";
    return s + "CRYSTALS 9\n";
}

struct Press : Flow {
    void startOpenCave() {
        writeFile("data/level/open.dat", openCave());
        writeFile("data/levels_easy.txt", "0 data/level/open.dat\nEND\n");
        begin();
        startFirstScenario();
        harness::runFrames(2);
    }
    static bool atRest() { return game.player->dx == 0 && game.player->dy == 0; }
    static void settle() {
        harness::runUntil([] { return game.player->dx != 0 || game.player->dy != 0; }, 3);
        ASSERT_TRUE(harness::runUntil(atRest, 100));
        harness::runFrames(3);
    }
    static void tapBetweenFrames(int key) {
        harness::pressKey(key);
        harness::releaseKey(key);
    }
    // Runs frames until the player has started a move and has it half done.
    static void intoAMove() {
        ASSERT_TRUE(harness::runUntil([] { return !atRest(); }, 10));
        harness::runFrames(10);
        ASSERT_FALSE(atRest());
    }
};

TEST_F(Press, EnterHeldOnNewGameStopsAtTheScenarioMenu) {
    begin();
    harness::pressKey(KEY_RETURN);
    harness::runFrames(25);  // 250 ms
    harness::releaseKey(KEY_RETURN);
    harness::runFrames(20);
    EXPECT_EQ(head(), 5);
    EXPECT_EQ(game.menuHead->selected, 1);
    EXPECT_EQ(levelList.levelCount, 0);  // EASY was not chosen
    EXPECT_EQ(game.scenario, 0);
    tap(KEY_RETURN);  // a new press does choose it
    EXPECT_EQ(head(), 15);
}

TEST_F(Press, HeldClickOnOptionsOpensItAndChangesNothing) {
    begin();
    pointAt(4);
    ASSERT_EQ(game.menuHead->selected, 4);
    harness::pressMouse();
    harness::runFrames(20);  // 200 ms
    harness::releaseMouse();
    harness::runFrames(20);
    ASSERT_EQ(head(), 16);
    EXPECT_EQ(options.playerFigure, 0);
    EXPECT_EQ(options.music, 0);
    EXPECT_EQ(options.fullscreen, 0);
    EXPECT_STREQ(game.menuHead->buttons[1].name, "PLAYER: MAN");
    // Held Enter on a toggle flips it once.
    harness::pressKey(KEY_RETURN);
    harness::runFrames(60);
    harness::releaseKey(KEY_RETURN);
    harness::runFrames(2);
    EXPECT_EQ(options.playerFigure, 1);
}

// A menu acts on the press and goes on at once: no frame sleeps, the key
// still held does not act again in the menu it opened, and the next press,
// or a key held for play, is taken right away.
TEST_F(Press, AMenuActionNeedsNoPauseAndAHeldKeyActsOnce) {
    begin();
    pointAt(4);
    auto frame = [] {
        const uint32_t before = fakeTicks;
        harness::runFrames(1);
        EXPECT_LT(fakeTicks - before, 20u);  // the frame's 10 ms and its clock reads
    };
    harness::pressKey(KEY_RETURN);
    for (int i = 0; i < 30; i++) frame();
    ASSERT_EQ(head(), 16);
    EXPECT_EQ(game.menuHead->selected, 1);
    EXPECT_EQ(options.playerFigure, 0);  // OPTIONS opened; its toggle did not flip
    harness::releaseKey(KEY_RETURN);
    frame();
    // Two presses in two frames in a row: each acts once.
    harness::tapKey(KEY_RETURN);
    frame();
    frame();
    EXPECT_EQ(options.playerFigure, 1);
    harness::tapKey(KEY_RETURN);
    frame();
    frame();
    EXPECT_EQ(options.playerFigure, 0);

    // START chosen, Right held from the next frame: the player walks at once.
    writeFile("data/level/open.dat", openCave());
    writeFile("data/levels_easy.txt", "0 data/level/open.dat\nEND\n");
    harness::tapKey(KEY_ESCAPE);
    frame();
    frame();
    ASSERT_EQ(head(), 1);
    pointAt(1);  // Escape came back to OPTIONS
    toLevelSelection();
    harness::pressKey(KEY_RETURN);
    frame();
    frame();
    ASSERT_EQ(head(), 0);
    const int col = game.player->col;
    harness::releaseKey(KEY_RETURN);
    harness::pressKey(KEY_RIGHT);
    for (int i = 0; i < 30; i++) frame();
    EXPECT_GT(game.player->col, col);
    harness::releaseKey(KEY_RIGHT);
}

TEST_F(Press, TapBetweenTwoFramesActs) {
    begin();
    tapBetweenFrames(KEY_DOWN);
    harness::runFrames(20);
    EXPECT_EQ(game.menuHead->selected, 2);
    tapBetweenFrames(KEY_UP);
    harness::runFrames(2);
    tapBetweenFrames(KEY_RETURN);
    harness::runFrames(2);
    EXPECT_EQ(head(), 5);
    pointAt(9);
    harness::pressMouse();
    harness::releaseMouse();
    harness::runFrames(2);
    EXPECT_EQ(head(), 1);

    writeFile("data/level/open.dat", openCave());
    writeFile("data/levels_easy.txt", "0 data/level/open.dat\nEND\n");
    startFirstScenario();
    harness::runFrames(2);
    // The 10 ms frames run a step every other frame: taps in both kinds of
    // frame move the player one cell.
    for (int i = 0; i < 2; i++) {
        int col = game.player->col;
        tapBetweenFrames(KEY_RIGHT);
        settle();
        EXPECT_EQ(game.player->col, col + 1) << "tap " << i;
        harness::runFrames(1);
    }
}

TEST_F(Press, TapDuringAMoveIsActedOnAtItsEnd) {
    startOpenCave();
    // Walking right, Down tapped and let go before the move ends.
    harness::pressKey(KEY_RIGHT);
    intoAMove();
    harness::releaseKey(KEY_RIGHT);
    harness::runFrames(1);
    tapBetweenFrames(KEY_DOWN);
    harness::runFrames(2);
    ASSERT_FALSE(atRest());
    settle();
    settle();
    EXPECT_EQ(game.player->col, 2);
    EXPECT_EQ(game.player->row, 2);  // dug into the soil below

    // A held key wins: Right held through the end of the move, Up tapped.
    harness::pressKey(KEY_RIGHT);
    intoAMove();
    tapBetweenFrames(KEY_UP);
    harness::runUntil([] { return game.player->col == 4; }, 100);
    harness::releaseKey(KEY_RIGHT);
    settle();
    EXPECT_EQ(game.player->row, 2);
    EXPECT_EQ(game.player->col, 4);
}

// The game turns events into held keys; what the world sees per step is a
// key script, and that script replays the same play headless.
TEST_F(Press, RecordedPlayReplaysTheSame) {
    startOpenCave();
    KeyScript recorded;
    auto frame = [&recorded] {
        uint8_t keys = 0;
        if (keyState[KEY_UP]) keys |= PLAY_UP;
        if (keyState[KEY_DOWN]) keys |= PLAY_DOWN;
        if (keyState[KEY_LEFT]) keys |= PLAY_LEFT;
        if (keyState[KEY_RIGHT]) keys |= PLAY_RIGHT;
        int32_t before = game.currentLevel->lastStepTime;
        harness::runFrames(1);
        int32_t steps = before == -1 ? 0 : (game.currentLevel->lastStepTime - before) / STEP_MS;
        if (steps > 0) recorded.spans.push_back({keys, steps});
    };
    auto frames = [&frame](int n) {
        for (int i = 0; i < n; i++) frame();
    };
    struct Act {
        int key;
        int kind;  // 0 tap between frames, 1 press, 2 release
        int framesAfter;
    } acts[] = {
        {KEY_RIGHT, 0, 3},   {KEY_DOWN, 0, 50},  // a tap during the move
        {KEY_RIGHT, 1, 130}, {KEY_RIGHT, 2, 1}, {KEY_DOWN, 0, 1}, {KEY_LEFT, 0, 60},
        {KEY_DOWN, 1, 30},   {KEY_DOWN, 2, 60}, {KEY_UP, 0, 2},   {KEY_UP, 0, 100},
    };
    for (const Act& a : acts) {
        if (a.kind != 2) harness::pressKey(a.key);
        if (a.kind != 1) harness::releaseKey(a.key);
        frames(a.framesAfter);
    }
    frames(60);
    ASSERT_EQ(head(), 0);
    EXPECT_EQ(game.crystalsCollected, 2);
    Player live = *game.player;
    int crystals = game.crystalsCollected;
    PlaySession session;
    session.level = game.currentLevel;
    session.player = game.player;
    std::string grid = renderGrid(&session);
    harness::stop();

    KeyScript script;
    std::string error;
    ASSERT_EQ(parseKeyScript(formatKeyScript(recorded).c_str(), &script, &error), 0) << error;
    PlaySession replay;
    ASSERT_EQ(beginPlay(&replay, "data/level/open.dat"), 0);
    for (long i = 0; i < script.totalSteps(); i++) playStep(&replay, script.keysAt(i));
    EXPECT_EQ(replay.player->col, live.col);
    EXPECT_EQ(replay.player->row, live.row);
    EXPECT_EQ(replay.player->x, live.x);
    EXPECT_EQ(replay.player->y, live.y);
    EXPECT_EQ(replay.player->facing, live.facing);
    EXPECT_EQ(game.crystalsCollected, crystals);
    EXPECT_EQ(renderGrid(&replay), grid);
    endPlay(&replay);
}

// The website button reopens the main menu: the highlight stays on it, so a
// second Enter does not start a new game.
TEST_F(Press, WebsiteKeepsItsHighlight) {
    FakeOpener opener(dir);
    mkdir("doc", 0755);
    writeFile("doc/orvane.url", "[InternetShortcut]\nURL=https://example.org/\n");
    begin();
    for (int i = 1; i < MainButton::Website; i++) tap(KEY_DOWN);
    ASSERT_EQ(game.menuHead->selected, MainButton::Website);
    tap(KEY_RETURN);
    EXPECT_EQ(head(), MenuType::Main);
    EXPECT_EQ(game.menuHead->selected, MainButton::Website);
    tap(KEY_DOWN);
    EXPECT_EQ(game.menuHead->selected, MainButton::About);
}

// A click acts on the button under the pointer, even when the keyboard moved
// the highlight away from it after the pointer came to rest.
TEST_F(Press, ClickActsWhereThePointerIs) {
    begin();
    pointAt(MainButton::Options);
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    ASSERT_EQ(game.menuHead->selected, MainButton::About);
    harness::pressMouse();
    harness::runFrames(2);
    harness::releaseMouse();
    harness::runFrames(20);
    ASSERT_EQ(head(), MenuType::Option);
    tap(KEY_ESCAPE);  // back to the entry that was clicked
    ASSERT_EQ(head(), MenuType::Main);
    EXPECT_EQ(game.menuHead->selected, MainButton::Options);
}

// A window that opens under a resting pointer keeps New Game highlighted:
// only a move of the pointer hovers.
TEST_F(Press, PointerRestingAsTheWindowOpensDoesNotHover) {
    begin();
    resetInput();  // as at start-up: the pointer has not been seen yet
    pointAt(MainButton::Continue);
    harness::runFrames(5);
    EXPECT_EQ(game.menuHead->selected, MainButton::NewGame);
    const Menu* m = game.menuHead;
    const MenuButton& b = m->buttons[MainButton::Continue];
    harness::moveMouse(m->x + b.x + 24, m->y + b.y + 12);
    harness::runFrames(2);
    EXPECT_EQ(game.menuHead->selected, MainButton::Continue);
}

}  // namespace
