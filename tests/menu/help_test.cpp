// The help pages: turning them, the manual in the browser without a wait,
// and text that stays inside its panel (the shipped pictures and levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "../playthrough/staged_game.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/harness.h"
#include "flow.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "core/celltable.h"
#include "helpers.h"
#include "menu/actions.h"
#include "menu/help.h"
#include "menu/levellist.h"
#include "menu/menu.h"

namespace {

struct Help : Flow {
    void openHelp() {
        begin();
        tap(KEY_DOWN);
        tap(KEY_DOWN);
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 12);
    }
    // The opener runs in real time: frames with short real pauses.
    static bool waitFor(bool (*done)()) {
        for (int i = 0; i < 300 && !done(); i++) {
            harness::runFrames(1);
            usleep(10000);
        }
        return done();
    }
};

TEST_F(Help, PagesTurnWithTheArrowsAndTheButtons) {
    openHelp();
    const Menu* m = game.menuHead;
    EXPECT_EQ(helpPage, 0);
    EXPECT_STREQ(m->buttons[0].name, "THE GOAL");
    EXPECT_EQ(m->selected, 2);  // NEXT
    tap(KEY_RIGHT);
    EXPECT_STREQ(m->buttons[0].name, "KEYS");
    tap(KEY_LEFT);
    tap(KEY_LEFT);  // before the first: the last
    EXPECT_EQ(helpPage, helpPageCount() - 1);
    tap(KEY_RETURN);  // NEXT wraps to the first
    EXPECT_EQ(helpPage, 0);
    EXPECT_EQ(head(), 12);
    pointAt(1);  // PREV, by mouse
    harness::click(game.mouseX, game.mouseY);
    harness::runFrames(20);
    EXPECT_EQ(helpPage, helpPageCount() - 1);
    tap(KEY_DOWN);  // Up and Down walk the buttons
    EXPECT_EQ(game.menuHead->selected, 2);
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), 1);
    EXPECT_EQ(game.menuHead->selected, 3);  // back on HELP
}

TEST_F(Help, ManualOpensWithoutWaitingOrSaysThereIsNoBrowser) {
    FakeOpener opener(dir);
    openHelp();
    options.fullscreen = 1;
    menuNoticeUntil = 0;
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    EXPECT_EQ(game.menuHead->selected, 4);  // the last entry
    tap(KEY_RETURN);
    EXPECT_EQ(head(), 12);
    EXPECT_EQ(options.fullscreen, 0);  // the browser must be seen
    EXPECT_TRUE(waitFor([] { return std::ifstream("opened.txt").good(); }));
    EXPECT_TRUE(waitFor([] { return readFile("opened.txt") == "doc/rules.html\n"; }));
    harness::runFrames(2);
    EXPECT_EQ(menuNoticeUntil, 0);

    // An opener that finds no browser: the notice follows its end.
    writeFile("bin/xdg-open", "#!/bin/sh\nexit 3\n");
    testing::internal::CaptureStdout();
    tap(KEY_RETURN);
    EXPECT_TRUE(waitFor([] { return menuNoticeUntil - gameClock > 0; }));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string(menuNotice).find("doc/rules.html"), std::string::npos) << menuNotice;

    // No opener at all: said at once.
    menuNoticeUntil = 0;
    setenv("PATH", dir.path.c_str(), 1);
    testing::internal::CaptureStdout();
    tap(KEY_RETURN);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(menuNoticeUntil - gameClock, 0);
    EXPECT_NE(std::string(menuNotice).find("NO BROWSER"), std::string::npos) << menuNotice;
}

// The shipped game: its pictures give the panels their sizes.
struct Shipped : ::testing::Test {
    staged::Copy copy{"gd_help"};
    void SetUp() override {
        testing::internal::CaptureStdout();
        ASSERT_EQ(harness::start(copy.dir.c_str()), 0);
        harness::runFrames(1);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        if (harness::running()) harness::stop();
    }
    static std::string cut(const std::string& s) {
        std::string t = s;
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    }
};

// Every page measured with the fonts' own ink: no two lines touch, and the
// lowest line stays clear of the PREV/NEXT row.
TEST_F(Shipped, HelpPagesShowEveryThingInsideTheirPanel) {
    freeMenus();
    openMenu(MenuType::Help);
    const Menu* m = game.menuHead;
    int left = 0, right = 0;
    helpPanelBox(m, &left, &right);
    int top = 0, bottom = 0;
    fontInkRows(m->buttons[1].font, &top, &bottom);
    const int buttonsInkTop = m->y + m->buttons[1].y + top;
    struct Box {
        const HelpItem* item;
        int x0, x1, y0, y1;
    };
    std::set<int> shown;
    ASSERT_GE(helpPageCount(), 8);
    for (int page = 0; page < helpPageCount(); page++) {
        std::vector<HelpItem> items = helpPageItems(m, page);
        std::vector<Box> boxes;
        for (const HelpItem& it : items) {
            if (it.cell >= 0) {
                shown.insert(it.cell);
                EXPECT_GT(cellTable[it.cell].bitmap, 0) << "cell " << it.cell;
                continue;
            }
            FittedText f = fitText(it.text.c_str(), it.maxWidth);
            EXPECT_EQ(f.text, it.text) << "page " << page << ": cut";
            EXPECT_EQ(f.advance, GLYPH_ADVANCE) << it.text;  // no need to squeeze our own words
            const int width = textInkWidth(static_cast<int>(it.text.size()), f.advance);
            EXPECT_GE(it.x, left) << it.text;
            EXPECT_LE(it.x + width, right) << it.text;
            fontInkRows(it.font, &top, &bottom);
            boxes.push_back({&it, it.x, it.x + width, it.y + top, it.y + bottom});
            EXPECT_LE(it.y + bottom + 8, buttonsInkTop) << "page " << page << ": '" << it.text << "' reaches the buttons";
        }
        for (size_t i = 0; i < boxes.size(); i++)
            for (size_t j = i + 1; j < boxes.size(); j++) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
                EXPECT_TRUE(apart) << "page " << page << ": '" << a.item->text << "' touches '" << b.item->text << "'";
            }
    }
    // Every object and monster, by the picture it has in play.
    for (int cell : {72, 73, 1, 3, 68, 28, 74, 79, 66, 69, 84, 82, 83, 67, 80, 214, 210, 150, 156, 162, 168})
        EXPECT_TRUE(shown.count(cell)) << "no picture of cell " << cell;
}

TEST_F(Shipped, EveryLevelTitleFitsTheLevelList) {
    freeMenus();
    openMenu(MenuType::SelectLevel);
    const Menu* m = game.menuHead;
    ASSERT_GT(m->backgroundCount, 0);
    const MenuBackground& panel = m->backgrounds[0];
    // The text sits in the panel's recess, 18 px inside its edge.
    EXPECT_LE(LEVEL_ROW_X + LEVEL_ROW_WIDTH, panel.x + cellTable[panel.cell].width - 18);
    int squeezed = 0;
    for (int scenario = 1; scenario <= 6; scenario++) {
        ASSERT_EQ(readLevelList(scenarioListFile(scenario)), 0) << scenario;
        for (int e = 0; e < levelList.levelCount; e++) {
            std::string row = std::to_string(e + 1) + ". " + cut(levelList.entries[e].title);
            FittedText f = fitText(row.c_str(), LEVEL_ROW_WIDTH);
            EXPECT_EQ(f.text, row) << "cut in the list";
            EXPECT_LE(textInkWidth(static_cast<int>(row.size()), f.advance), LEVEL_ROW_WIDTH) << row;
            if (f.advance < GLYPH_ADVANCE) squeezed++;
        }
    }
    EXPECT_GT(squeezed, 0);  // the long ones, such as "Put Your Shoulder In"
}

TEST(FitText, SqueezesThenCuts) {
    struct Case {
        const char* text;
        int width;
        const char* shown;
        int advance;
    } cases[] = {
        {"ABCD\n", 65, "ABCD", 16},  // the line feed takes no room
        {"ABCD", 64, "ABCD", 15},
        {"ABCD", 53, "ABCD", 12},
        {"ABCDEFGH", 60, "AB..", 12},
        {"ABC", 5, "..", 12},  // not even the cut fits: nothing better to show
        {"", 10, "", 16},
    };
    for (const Case& c : cases) {
        FittedText f = fitText(c.text, c.width);
        EXPECT_STREQ(f.text, c.shown) << c.text << " in " << c.width;
        EXPECT_EQ(f.advance, c.advance) << c.text << " in " << c.width;
    }
    std::string huge(1000, 'W');
    FittedText f = fitText(huge.c_str(), 100000);
    EXPECT_LT(std::strlen(f.text), sizeof f.text);
}

}  // namespace
