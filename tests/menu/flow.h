// The game flow fixture: the real main loop, frame by frame, with scripted
// keys in a game folder made of the shipped menu files and small fixture
// levels.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "app/harness.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "helpers.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "world/level.h"
#include "world/player.h"

namespace fs = std::filesystem;

inline int head() { return game.menuHead ? game.menuHead->type : 0; }
inline std::string title() { return game.currentLevel ? game.currentLevel->title : "(none)"; }

struct Flow : ::testing::Test {
    ScratchDir dir;

    void SetUp() override {
        for (const auto& e : fs::directory_iterator(std::string(GD_SOURCE_DIR) + "/assets/data/menu"))
            fs::copy_file(e.path(), "data/menu/" + e.path().filename().string());
        for (const char* f : {"main.dat", "a.dat", "b.dat", "c.dat", "two.dat", "fall.dat"})
            fs::copy_file(fixture(f), std::string("data/level/") + f);
        fs::copy_file(fixture("easy.txt"), "data/levels_easy.txt");
        levelList = LevelList();
        levelSelectIndex = 0;
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
    }
    void begin() {
        testing::internal::CaptureStdout();  // start-up reports the missing pictures
        ASSERT_EQ(harness::start(nullptr), 0);
        harness::runFrames(1);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(head(), 1);
    }
    // One press seen by exactly one frame, then time for the key repeat to pass.
    void tap(int key) {
        harness::tapKey(key);
        harness::runFrames(2);
        harness::runFrames(20);
    }
    void chord(int a, int b) {
        harness::pressKey(a);
        harness::pressKey(b);
        harness::runFrames(2);
        harness::releaseKey(a);
        harness::releaseKey(b);
        harness::runFrames(20);
    }
    // Main menu -> scenario 1 -> level selection.
    void toLevelSelection() {
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 5);
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 15);
    }
    void startFirstScenario() {
        toLevelSelection();
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 0);
        ASSERT_NE(game.player, nullptr);
    }
    // Moves the pointer onto a button of the head menu and lets it hover.
    static void pointAt(int button) {
        const Menu* m = game.menuHead;
        const MenuButton& b = m->buttons[button];
        harness::moveMouse(m->x + b.x + 20, m->y + b.y + 10);
        harness::runFrames(2);
    }
    // Walk right until a menu opens.
    void walkRightToMenu() {
        harness::pressKey(KEY_RIGHT);
        EXPECT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 300));
        harness::releaseKey(KEY_RIGHT);
        harness::runFrames(1);
    }
    std::string listLine(const char* title, const char* path) {
        return std::to_string(levelCheckValue(title)) + " " + path + "\n";
    }
};
