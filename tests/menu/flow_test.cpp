// The game flow end to end: the real main loop, frame by frame, with scripted
// keys in a game folder made of the menu files and small fixture levels.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "app/intro.h"
#include "core/celltable.h"
#include "gfx/video.h"
#include "flow.h"
#include "helpers.h"
#include "menu/actions.h"
#include "menu/actions_internal.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "world/level.h"
#include "world/player.h"

namespace {

// The two-entry list is played to its end, so both ways of leaving a won level are covered: menu 8
// leads on to the next entry, menu 9 after the last entry leads back to index 0.
TEST_F(Flow, NewGameThroughEveryLevelAndBackToTheStart) {
    begin();
    startFirstScenario();
    EXPECT_EQ(title(), "FIRST CAVE\n");
    EXPECT_EQ(game.scenario, 1);
    walkRightToMenu();
    ASSERT_EQ(head(), 8);
    game.player->dead = 1;  // died in the frame the level was won
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 0);
    // The flag was set by hand while menu 8 was open. If going on to the next level left it set,
    // the new level would begin with a dead player.
    EXPECT_EQ(game.player->dead, 0);
    EXPECT_EQ(game.levelIndex, 1);
    EXPECT_EQ(title(), "SECOND CAVE\n");
    EXPECT_EQ(game.crystalsCollected, 0);
    // Winning a level replaces the 0 in front of its path with levelCheckValue of its title. The
    // second level has only been started here, so its line must still begin with 0.
    EXPECT_EQ(readFile("data/levels_easy.txt"),
              listLine("FIRST CAVE", "data/level/a.dat") + "0 data/level/b.dat\nEND\n");

    walkRightToMenu();
    ASSERT_EQ(head(), 9);  // the last level of the list
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.levelIndex, 0);
    EXPECT_EQ(title(), "FIRST CAVE\n");
    // Going round to the first level keeps both marks: the file records what was won, while
    // game.levelIndex alone says where play goes on.
    EXPECT_EQ(readFile("data/levels_easy.txt"), listLine("FIRST CAVE", "data/level/a.dat") +
                                                    listLine("SECOND CAVE", "data/level/b.dat") + "END\n");
}

// The mark is on the disk the moment the level is completed: F10 on the
// end-of-level screen quits without losing it.
TEST_F(Flow, TheMarkIsWrittenWhenTheLevelEndsNotOnReturn) {
    begin();
    startFirstScenario();
    walkRightToMenu();
    ASSERT_EQ(head(), 8);
    EXPECT_EQ(readFile("data/levels_easy.txt"),
              listLine("FIRST CAVE", "data/level/a.dat") + "0 data/level/b.dat\nEND\n");
    harness::pressKey(KEY_F10);
    harness::runFrames(2);
    EXPECT_EQ(game.quitRequested, 1);
    harness::releaseKey(KEY_F10);
}

TEST_F(Flow, LevelSelectionHighlightsTheNextLevelAndWraps) {
    writeFile("data/levels_easy.txt",
              listLine("FIRST CAVE", "data/level/a.dat") + "0 data/level/b.dat\n0 data/level/c.dat\nEND\n");
    begin();
    toLevelSelection();
    EXPECT_EQ(levelSelectIndex, 1);
    EXPECT_EQ(game.menuHead->selected, 3);
    // Headed by the scenario's name, centred where the file's heading was.
    const MenuButton& heading = game.menuHead->buttons[0];
    EXPECT_STREQ(heading.name, "EASY");
    EXPECT_EQ(game.menuHead->x + heading.x + 8 + 16 * 4 / 2, screenWidth / 2);
    tap(KEY_UP);
    EXPECT_EQ(levelSelectIndex, 2);
    tap(KEY_UP);
    EXPECT_EQ(levelSelectIndex, 0);  // past the last: the first
    tap(KEY_DOWN);
    EXPECT_EQ(levelSelectIndex, 2);  // before the first: the last
    EXPECT_EQ(game.menuHead->selected, 3);
    tap(KEY_RETURN);
    EXPECT_EQ(title(), "THIRD CAVE\n");
    EXPECT_EQ(game.levelIndex, 2);
}

TEST_F(Flow, SaveFromTheGameMenuAndRestoreWithCtrlL) {
    writeFile("data/levels_easy.txt", "0 data/level/two.dat\nEND\n");
    begin();
    startFirstScenario();
    harness::pressKey(KEY_RIGHT);
    EXPECT_TRUE(harness::runUntil([] { return game.crystalsCollected == 1; }, 200));
    harness::releaseKey(KEY_RIGHT);
    // The crystal is counted before the walk is necessarily over. The extra frames let the player
    // come to rest, so that the saved column is a settled one.
    harness::runFrames(50);
    ASSERT_EQ(game.player->col, 2);

    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 7);
    // Two presses move from entry 1 to entry 3. They must be separate taps, since a key pressed
    // again inside the repeat time would not count as a second step.
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    EXPECT_EQ(game.menuHead->selected, 3);
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 0);
    ASSERT_TRUE(fs::exists("data/save.dat"));
    EXPECT_STREQ(menuNotice, "GAME SAVED");
    EXPECT_GT(menuNoticeUntil - gameClock, 0);  // still shown back in play
    menuNoticeUntil = 0;

    // Column and crystal count are both moved away from the saved values, to 1 and 0. Without that
    // the checks after Ctrl+L would pass even if nothing were restored.
    harness::pressKey(KEY_LEFT);
    EXPECT_TRUE(harness::runUntil([] { return game.player->col == 1; }, 100));
    harness::releaseKey(KEY_LEFT);
    harness::runFrames(50);
    game.crystalsCollected = 0;
    chord(KEY_LCTRL, KEY_L);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.player->col, 2);
    EXPECT_EQ(game.crystalsCollected, 1);
    // Scenario, index and list length belong to the restored state too, since without them the
    // game would not know which level follows this one.
    EXPECT_EQ(game.scenario, 1);
    EXPECT_EQ(game.levelIndex, 0);
    EXPECT_EQ(levelList.levelCount, 1);
}

TEST_F(Flow, DeathOpensGameOverAndRetryRestartsTheLevel) {
    writeFile("data/levels_easy.txt", "0 data/level/fall.dat\nEND\n");
    begin();
    startFirstScenario();
    EXPECT_TRUE(harness::runUntil([] { return head() == 3; }, 200));
    EXPECT_EQ(game.player->dead, 1);
    // The pointer is kept to show that a retry leaves the player at the same address, so code
    // holding game.player stays valid across it.
    Player* before = game.player;
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.player, before);
    // Movement must not carry over from the moment of death into the restarted level.
    EXPECT_EQ(game.player->dx, 0);
    EXPECT_EQ(title(), "FALLING ROCK\n");
    EXPECT_TRUE(harness::runUntil([] { return head() == 3; }, 200));  // the same rock again
}

TEST_F(Flow, OptionsToggleAndShowTheirState) {
    begin();
    for (int i = 0; i < 3; ++i) tap(KEY_DOWN);
    EXPECT_EQ(game.menuHead->selected, 4);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 16);
    Menu* m = game.menuHead;
    EXPECT_STREQ(m->buttons[1].name, "PLAYER: MAN");
    EXPECT_STREQ(m->buttons[2].name, "MUSIC: OFF");
    EXPECT_STREQ(m->buttons[3].name, "FULLSCREEN: NO");
    EXPECT_STREQ(m->buttons[7].name, "SCALE: SHARP");
    tap(KEY_RETURN);
    EXPECT_EQ(options.playerFigure, 1);
    EXPECT_STREQ(m->buttons[1].name, "PLAYER: WOMAN");
    tap(KEY_DOWN);
    tap(KEY_RETURN);
    EXPECT_EQ(options.music, 1);
    EXPECT_STREQ(m->buttons[2].name, "MUSIC: ON");
    tap(KEY_DOWN);
    tap(KEY_RETURN);
    EXPECT_EQ(options.fullscreen, 1);
    EXPECT_STREQ(m->buttons[3].name, "FULLSCREEN: YES");
    tap(KEY_RETURN);
    EXPECT_EQ(options.fullscreen, 0);
    // The volumes (5 and 6, drawn under FULLSCREEN): left and right step
    // them (the selection stays), Enter steps up and wraps to 0 after 10.
    EXPECT_STREQ(m->buttons[5].name, "EFFECTS VOLUME: 10");
    EXPECT_STREQ(m->buttons[6].name, "MUSIC VOLUME: 10");
    tap(KEY_DOWN);
    EXPECT_EQ(m->selected, 5);
    tap(KEY_LEFT);
    tap(KEY_LEFT);
    EXPECT_EQ(m->selected, 5);
    EXPECT_EQ(options.effectsVolume, 8);
    EXPECT_STREQ(m->buttons[5].name, "EFFECTS VOLUME: 8");
    tap(KEY_RIGHT);
    EXPECT_EQ(options.effectsVolume, 9);
    tap(KEY_DOWN);
    EXPECT_EQ(m->selected, 6);
    tap(KEY_RIGHT);  // already full
    EXPECT_EQ(options.musicVolume, 10);
    tap(KEY_RETURN);
    EXPECT_EQ(options.musicVolume, 0);
    EXPECT_STREQ(m->buttons[6].name, "MUSIC VOLUME: 0");
    // Whole-number scales, then back to sharp fractions.
    tap(KEY_DOWN);
    EXPECT_EQ(m->selected, 7);
    tap(KEY_RETURN);
    EXPECT_EQ(options.wholeScale, 1);
    EXPECT_STREQ(m->buttons[7].name, "SCALE: WHOLE");
    EXPECT_NE(readFile("game.cfg").find("WHOLE_SCALE 1\n"), std::string::npos);
    tap(KEY_RETURN);
    EXPECT_EQ(options.wholeScale, 0);
    tap(KEY_DOWN);  // MORE OPTIONS
    EXPECT_EQ(m->selected, 8);
    tap(KEY_DOWN);  // BACK, drawn last, still button 4
    EXPECT_EQ(m->selected, OptionButton::Back);
    EXPECT_EQ(OptionButton::Back, 4);
    tap(KEY_DOWN);  // round to the top
    EXPECT_EQ(m->selected, 1);
    tap(KEY_UP);
    tap(KEY_RETURN);  // back, to the entry that opened the options
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(game.menuHead->selected, 4);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 16);
    EXPECT_STREQ(game.menuHead->buttons[1].name, "PLAYER: WOMAN");
    EXPECT_STREQ(game.menuHead->buttons[2].name, "MUSIC: ON");
    EXPECT_STREQ(game.menuHead->buttons[5].name, "EFFECTS VOLUME: 9");
    harness::stop();
    std::string cfg = readFile("game.cfg");
    EXPECT_NE(cfg.find("MUSIC 1\nEFFECTS_VOLUME 9\nMUSIC_VOLUME 0\n"), std::string::npos) << cfg;
}

// An options menu file with only the first four buttons, BACK as 4: Enter on
// it leaves the menu and changes no volume.
TEST_F(Flow, OptionsMenuOfFourButtonsLeavesByBack) {
    writeFile("data/menu/option.mnu",
              "MENU 16\nPOSITION 200 186\nBUTTON 1 80 96 200\nNAME A\nBUTTON 2 80 144 200\nNAME B\n"
              "BUTTON 3 80 192 200\nNAME C\nBUTTON 4 80 240 200\nNAME BACK\nEND\n");
    begin();
    for (int i = 0; i < 3; ++i) tap(KEY_DOWN);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 16);
    for (int i = 0; i < 3; ++i) tap(KEY_DOWN);
    ASSERT_EQ(game.menuHead->selected, 4);
    EXPECT_STREQ(game.menuHead->buttons[4].name, "BACK");
    tap(KEY_LEFT);  // not a volume: moves the highlight, changes nothing
    EXPECT_EQ(options.effectsVolume, 10);
    tap(KEY_RIGHT);
    ASSERT_EQ(game.menuHead->selected, 4);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(options.effectsVolume, 10);
    EXPECT_EQ(options.musicVolume, 10);
}

TEST_F(Flow, QuitAsksFirst) {
    begin();
    tap(KEY_UP);  // wraps to the last entry
    EXPECT_EQ(game.menuHead->selected, 7);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 2);
    // The question opens on entry 1, which is no, so pressing Enter twice by mistake does not end
    // the game.
    EXPECT_EQ(game.menuHead->selected, 1);
    tap(KEY_RETURN);  // no
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(game.quitRequested, 0);
    EXPECT_EQ(game.menuHead->selected, 7);
    tap(KEY_RETURN);
    tap(KEY_DOWN);
    tap(KEY_RETURN);  // yes
    EXPECT_EQ(game.quitRequested, 1);
}

TEST_F(Flow, EscapeInEachMenu) {
    begin();
    struct Case {
        int type;
        int after;  // 0: every menu closed
    } cases[] = {{1, 1}, {2, 1}, {5, 1}, {14, 1}, {16, 1}, {15, 5}, {7, 0}, {8, 0}, {3, 3}};
    for (const Case& c : cases) {
        // Each case starts with no menu left from the one before, so the menu that follows Escape
        // depends on the type alone and not on how it was reached.
        freeMenus();
        openMenu(c.type);
        harness::setKey(KEY_ESCAPE, true);
        testing::internal::CaptureStdout();
        // The menus are run once directly instead of through the main loop, so one Escape is
        // handled once and cannot go on to close the menu that follows.
        runMenus();
        std::string out = testing::internal::GetCapturedStdout();
        harness::setKey(KEY_ESCAPE, false);
        EXPECT_EQ(head(), c.after) << "menu " << c.type;
        if (c.type == 3) {
            EXPECT_EQ(out, "I cannot read level file data/save.dat\n");  // no quick save yet
        }
    }
}

TEST_F(Flow, ClosingTheGameMenuSetsTheClockBack) {
    begin();
    startFirstScenario();
    harness::runFrames(5);
    // The tap() helper is not used here: its 20 further frames would run the clock on after the
    // menu closes, and the exact comparison at the end would fail.
    harness::tapKey(KEY_ESCAPE);
    harness::runFrames(2);
    ASSERT_EQ(head(), 7);
    // savedGameClock holds the time at which the menu opened. Closing the menu puts gameClock back
    // to it, so time spent in the menu does not count as play.
    int32_t opened = savedGameClock;
    harness::runFrames(300);  // three seconds in the menu
    EXPECT_GT(gameClock - opened, 3000);
    harness::tapKey(KEY_ESCAPE);
    harness::runFrames(2);
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(gameClock, opened);
}

// Game over starts on RETRY, wherever the pointer went in play; Escape
// without a readable save leaves it there, and the notice it gives ends with
// the level it was about.
TEST_F(Flow, GameOverStartsOnRetryAndItsNoticeEndsWithTheLevel) {
    writeFile("data/levels_easy.txt", "0 data/level/fall.dat\nEND\n");
    begin();
    startFirstScenario();
    harness::moveMouse(400, 330);  // over where LOAD will be drawn
    harness::runFrames(1);
    ASSERT_TRUE(harness::runUntil([] { return head() == MenuType::GameOver; }, 200));
    harness::runFrames(3);
    EXPECT_EQ(game.menuHead->selected, GameOverButton::Retry);
    testing::internal::CaptureStdout();
    tap(KEY_ESCAPE);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(head(), MenuType::GameOver);
    EXPECT_EQ(game.menuHead->selected, GameOverButton::Retry);
    EXPECT_STREQ(menuNotice, "NO SAVED GAME TO LOAD");
    tap(KEY_RETURN);  // retry
    ASSERT_EQ(head(), 0);
    EXPECT_STREQ(menuNotice, "");
    // Going to the main menu ends a notice of the game too.
    showMenuNotice("GAME SAVED");
    tap(KEY_ESCAPE);
    for (int i = 0; i < 4; ++i) tap(KEY_DOWN);
    ASSERT_EQ(game.menuHead->selected, InGameButton::MainMenu);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), MenuType::Main);
    EXPECT_STREQ(menuNotice, "");
}

// A save made in My Levels says SCENARIO 7: it restores into the player's own
// list, and a scenario number without a list of its own is no save at all,
// so no save can ever mark progress in the Easy list.
TEST_F(Flow, SaveScenarioNumberPicksItsOwnListOrNone) {
    const std::string easy = readFile("data/levels_easy.txt");
    writeFile("data/levels_custom.txt", "0 data/level/a.dat\n0 data/level/b.dat\nEND\n");
    begin();
    startFirstScenario();
    const struct {
        int scenario;
        bool readable;
    } cases[] = {{7, true}, {0, false}, {8, false}, {-1, false}, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        writeFile("data/save.dat", levelText("SAVED CAVE", "SCENARIO " + std::to_string(c.scenario) +
                                                               "\nLEVEL 1\nGOTCRYSTALS 0\nCRYSTALS 1\n"));
        testing::internal::CaptureStdout();
        const int r = restoreSavedGame();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.readable ? 0 : 1);
        if (c.readable) {
            EXPECT_EQ(levelList.listPath, std::string("data/levels_custom.txt"));
            EXPECT_EQ(game.scenario, 7);
            markCurrentCompleted();
            ASSERT_EQ(writeLevelList(), 0);
            EXPECT_EQ(levelList.entries[1].completed, 1);
        } else {
            EXPECT_EQ(levelList.listPath, std::string("data/levels_custom.txt"));
        }
        EXPECT_EQ(readFile("data/levels_easy.txt"), easy);
    }
}

TEST_F(Flow, ContinueOrLoadWithoutAReadableSaveChangesNothing) {
    begin();
    Level* titleLevel = game.currentLevel;
    tap(KEY_DOWN);
    testing::internal::CaptureStdout();
    tap(KEY_RETURN);  // continue
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot read level file data/save.dat\n");
    EXPECT_EQ(head(), 1);
    EXPECT_EQ(game.currentLevel, titleLevel);
    EXPECT_EQ(game.player, nullptr);

    tap(KEY_UP);
    startFirstScenario();
    // A save whose level number lies outside its list is no save either.
    writeFile("data/save.dat",
              levelText("FIRST CAVE", "MONSTERS 0\nSCENARIO 1\nLEVEL 5\nGOTCRYSTALS 0\nCRYSTALS 1\n"));
    Level* level = game.currentLevel;
    Player* player = game.player;
    std::string listBefore = levelList.listPath;
    tap(KEY_ESCAPE);
    tap(KEY_DOWN);
    testing::internal::CaptureStdout();
    tap(KEY_RETURN);  // load
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("I cannot read level file data/save.dat\n"), std::string::npos) << out;
    EXPECT_EQ(head(), 0);
    EXPECT_EQ(game.currentLevel, level);
    EXPECT_EQ(game.player, player);
    EXPECT_EQ(levelList.levelCount, 2);
    EXPECT_EQ(levelList.listPath, listBefore);
    testing::internal::CaptureStdout();
    chord(KEY_LCTRL, KEY_L);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.currentLevel, level);
    EXPECT_EQ(game.player, player);

    // With its level in the list the same save restores.
    writeFile("data/save.dat",
              levelText("SECOND CAVE", "MONSTERS 0\nSCENARIO 1\nLEVEL 1\nGOTCRYSTALS 0\nCRYSTALS 1\n"));
    chord(KEY_LCTRL, KEY_L);
    EXPECT_EQ(title(), "SECOND CAVE\n");
    EXPECT_EQ(game.levelIndex, 1);
}

// The save counts as readable exactly when the level reader reads it whole.
TEST_F(Flow, SaveIsCheckedTheWayTheLevelReaderReadsIt) {
    begin();
    startFirstScenario();
    std::string shortRows = "SHORT ROWS\n";
    for (int r = 0; r < 15; ++r) shortRows += r == 1 ? "XS\n" : "X\n";
    // One monster takes 40 bytes, so the 40 announced in the case below need 40 * 40 = 1600 bytes
    // before the next keyword can be found.
    const std::string noMonsters(40 * 40, '\0');
    struct Case {
        const char* what;
        std::string text;
        bool readable;
    } cases[] = {
        {"rows ending early", shortRows + "SCENARIO 1\nLEVEL 1\nCRYSTALS 1\n", true},
        {"more monsters than slots",
         levelText("MANY", "MONSTERS 40\n" + noMonsters + "\nSCENARIO 1\nLEVEL 1\nCRYSTALS 1\n"), true},
        {"a target without number", levelText("NO NUMBER", "SCENARIO 1\nLEVEL 1\nCRYSTALS\n"), true},
        {"an indented level number past the list", levelText("FAR", "SCENARIO 1\n   LEVEL 5\nCRYSTALS 1\n"),
         false},
        {"a cut grid", "CUT\nXXXX\nXS0\n", false},
        {"no target", levelText("OPEN", "SCENARIO 1\nLEVEL 1\n"), false},
    };
    for (const Case& c : cases) {
        writeFile("data/save.dat", c.text);
        // A refused save must leave this very level in place; an accepted one is recognised by
        // levelWasRead and by index 1 from its LEVEL line.
        Level* before = game.currentLevel;
        testing::internal::CaptureStdout();
        int r = restoreSavedGame();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.readable ? 0 : 1) << c.what << "\n" << out;
        if (c.readable) {
            EXPECT_EQ(levelWasRead(game.currentLevel), 1) << c.what;
            EXPECT_EQ(game.levelIndex, 1) << c.what;
        } else {
            EXPECT_EQ(game.currentLevel, before) << c.what;
            EXPECT_NE(out.find("I cannot read level file data/save.dat\n"), std::string::npos) << c.what;
            // The player is told on screen too, for a while.
            EXPECT_STREQ(menuNotice, "NO SAVED GAME TO LOAD") << c.what;
            // The end time can be compared exactly because restoreSavedGame is called directly and
            // no frame runs in between to move the clock.
            EXPECT_EQ(menuNoticeUntil, gameClock + MENU_NOTICE_MS) << c.what;
        }
        menuNoticeUntil = 0;
    }
}

// Cut anywhere, the save is restored exactly when the level reader takes it
// whole and its level number lies in the list.
TEST_F(Flow, SaveCheckAgreesWithTheReaderWhereverTheFileIsCut) {
    begin();
    startFirstScenario();
    const std::string whole = levelText("CUT SAVE", "MONSTERS 1\n" + std::string(40, '\0') +
                                                        "\nSCENARIO 1\nLEVEL 1\nGOTCRYSTALS 0\nCRYSTALS 1\n");
    // The bounds take in both ends: 0 gives an empty file and whole.size() the complete save.
    for (size_t n = 0; n <= whole.size(); ++n) {
        writeFile("data/save.dat", whole.substr(0, n));
        testing::internal::CaptureStdout();
        // loadLevel writes the number it reads into game.levelIndex. Setting it to 0 first keeps
        // the value of the previous cut from deciding inList when the file ends before its LEVEL
        // line.
        game.levelIndex = 0;
        // The expected answer comes from a separate Level, so the level in play is untouched by
        // the probe. freeLevel releases its contents and delete the object itself.
        Level* probe = new Level;
        bool read = loadLevel(probe, "data/save.dat") == 0;
        bool inList = game.levelIndex >= 0 && game.levelIndex < levelList.levelCount;
        freeLevel(probe);
        delete probe;
        // The probe has changed the index, so it is reset to give the restore the same starting
        // point.
        game.levelIndex = 0;
        int r = restoreSavedGame();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(r == 0, read && inList) << "cut after " << n << " bytes";
    }
}

TEST_F(Flow, UnreadableLevelNeverEndsItselfAndIsNeverMarked) {
    const std::string list = "0 data/level/missing.dat\n0 data/level/a.dat\nEND\n";
    writeFile("data/levels_easy.txt", list);
    begin();
    toLevelSelection();
    testing::internal::CaptureStdout();
    tap(KEY_RETURN);
    testing::internal::GetCapturedStdout();
    // Play starts even though the file is missing: there is a player and a level, and only
    // levelWasRead tells it from a real one.
    ASSERT_NE(game.player, nullptr);
    EXPECT_EQ(levelWasRead(game.currentLevel), 0);
    // Its target is 0, yet it stays open: an empty level is not a finished one.
    harness::runFrames(100);
    EXPECT_EQ(head(), 0);
    chord(KEY_LCTRL, KEY_N);  // not even the cheat ends it
    EXPECT_EQ(head(), 0);
    tap(KEY_ESCAPE);  // the way out is the in-game menu
    EXPECT_EQ(head(), 7);
    EXPECT_EQ(readFile("data/levels_easy.txt"), list);  // nothing marked
}

TEST_F(Flow, EmptyListStartsNothing) {
    writeFile("data/levels_easy.txt", "END\n");
    begin();
    toLevelSelection();
    // With no entries there is nothing to wrap to, so the index has to stay at 0, and Enter must
    // leave the selection open instead of starting a level.
    tap(KEY_UP);
    EXPECT_EQ(levelSelectIndex, 0);
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 15);
    EXPECT_EQ(game.player, nullptr);
}

TEST_F(Flow, EveryLoadOfTheQuickSaveSaysSo) {
    writeFile("data/levels_easy.txt", "0 data/level/two.dat\nEND\n");
    begin();
    startFirstScenario();
    chord(KEY_LCTRL, KEY_S);
    ASSERT_TRUE(fs::exists("data/save.dat"));
    struct Way {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers; that is why the
        // fixture is handed in as an argument.
        void (*load)(Flow*);
    } ways[] = {
        {"Ctrl+L", [](Flow* f) { f->chord(KEY_LCTRL, KEY_L); }},
        {"LOAD in the game menu",
         [](Flow* f) {
             f->tap(KEY_ESCAPE);
             f->tap(KEY_DOWN);
             f->tap(KEY_RETURN);
         }},
        {"Escape on game over",
         [](Flow* f) {
             // The menu is opened directly, which spares the case a real death. Main is opened the
             // same way below, from the middle of play.
             openMenu(MenuType::GameOver);
             f->tap(KEY_ESCAPE);
         }},
        {"CONTINUE in the main menu",
         [](Flow* f) {
             openMenu(MenuType::Main);
             f->tap(KEY_DOWN);
             f->tap(KEY_RETURN);
         }},
    };
    for (const Way& w : ways) {
        // Time and text are both cleared before each way, so a notice left by the save or by the
        // way before cannot satisfy the checks.
        menuNoticeUntil = 0;
        menuNotice = "";
        w.load(this);
        EXPECT_EQ(head(), 0) << w.what;
        EXPECT_STREQ(menuNotice, "QUICK SAVE LOADED") << w.what;
        EXPECT_GT(menuNoticeUntil - gameClock, 0) << w.what;
    }
}

TEST_F(Flow, OptionNamesFollowAltEnterAndBackReturnsToItsEntry) {
    begin();
    for (int i = 0; i < 3; ++i) tap(KEY_DOWN);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 16);
    chord(KEY_LALT, KEY_RETURN);
    EXPECT_EQ(options.fullscreen, 1);
    EXPECT_STREQ(game.menuHead->buttons[3].name, "FULLSCREEN: YES");
    EXPECT_EQ(game.menuHead->selected, 1);  // Enter went to the screen, not the menu
    chord(KEY_LALT, KEY_RETURN);
    EXPECT_STREQ(game.menuHead->buttons[3].name, "FULLSCREEN: NO");
    tap(KEY_ESCAPE);
    EXPECT_EQ(game.menuHead->selected, 4);

    // Two menus deep and back: each lands on the entry it was left by.
    tap(KEY_UP);
    tap(KEY_UP);
    tap(KEY_UP);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), 5);
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    tap(KEY_RETURN);  // HARD
    ASSERT_EQ(head(), 15);
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 5);
    EXPECT_EQ(game.menuHead->selected, 3);
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(game.menuHead->selected, 1);
}

TEST_F(Flow, IntroEndsOnSpaceOrByItself) {
    begin();
    harness::pressKey(KEY_SPACE);
    int32_t start = gameClock;
    playIntro();
    EXPECT_LT(gameClock - start, 100);
    // The intro only looks at the key and does not use it up, so its state still matches the key
    // that is physically down.
    EXPECT_EQ(keyState[KEY_SPACE], 1);  // still held for the main loop
    // Space has to be up before the second run, or it would cut that one short as well.
    harness::releaseKey(KEY_SPACE);
    harness::runFrames(1);

    // The larger step carries the fake clock through the whole intro sooner. It is a global, so it
    // is put back to 1 straight after the call, before later code depends on it.
    fakeTickStep = 7;
    start = gameClock;
    playIntro();
    fakeTickStep = 1;
    EXPECT_GT(gameClock - start, 10000);
    // The clock moves in steps and may overshoot the end, which is why 200 ms beyond the ten
    // seconds are allowed.
    EXPECT_LT(gameClock - start, 10200);
}

TEST_F(Flow, IntroWithoutLogoLeavesOtherBitmapsOpaque) {
    begin();
    // The first bitmap loaded has index 0, which no Cell draws: a logo Cell
    // that no sheet line covers points there too.
    SDL_Surface* pic = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(SDL_SaveBMP(pic, "data/pic.bmp"), 0);
    SDL_FreeSurface(pic);
    ASSERT_EQ(findOrLoadBitmap("data/pic.bmp"), 0);
    // This is the condition under test: the logo's Cell holds 0, which is now also the index of a
    // real picture. If either changed, the test would pass without testing anything.
    ASSERT_EQ(cellTable[205].bitmap, 0);
    harness::pressKey(KEY_SPACE);
    playIntro();
    harness::releaseKey(KEY_SPACE);
    ASSERT_NE(bitmapSurface(0), nullptr);
    // The picture was made without an alpha mask, so the flag showing up here would mean that the
    // intro had changed a bitmap that is not its logo.
    EXPECT_EQ(bitmapSurface(0)->flags & SDL_SRCALPHA, 0u);
}

TEST_F(Flow, MouseChoosesWhatItPointsAt) {
    begin();
    pointAt(7);
    EXPECT_EQ(game.menuHead->selected, 7);
    // The click lands where the pointer already is, so it chooses the entry that hovering has
    // selected.
    harness::click(game.mouseX, game.mouseY);
    harness::runFrames(2);
    harness::runFrames(20);
    ASSERT_EQ(head(), 2);
    // The pointer rests where it was: the new menu keeps its own first entry.
    EXPECT_EQ(game.menuHead->selected, 1);
}

}  // namespace
