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
#include "play/levellist.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "menu/controlsmenu.h"
#include "core/language.h"

namespace {

std::vector<Language> languages() { return std::vector<Language>(LANGUAGES, LANGUAGES + LANGUAGE_COUNT); }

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

// Every page in every language, measured with the fonts' own ink: nothing
// cut or squeezed, no two lines touch, the lowest line stays clear of the
// PREV/NEXT row, and every object and monster is shown by its picture.
TEST_F(Shipped, HelpPagesShowEveryThingInsideTheirPanel) {
    struct Box {
        std::string text;
        int x0, x1, y0, y1;
    };
    for (const Language& lang : languages()) {
        SCOPED_TRACE(lang.code);
        std::snprintf(options.language, sizeof options.language, "%s", lang.code);
        freeMenus();
        openMenu(MenuType::Help);
        const Menu* m = game.menuHead;
        int left = 0, right = 0;
        helpPanelBox(m, &left, &right);
        int top = 0, bottom = 0;
        fontInkRows(m->buttons[1].font, &top, &bottom);
        const int buttonsInkTop = m->y + m->buttons[1].y + top;
        // The banner behind the heading, ornaments and all, is no place for
        // a text of the page.
        ASSERT_GE(m->backgroundCount, 2);
        const MenuBackground& banner = m->backgrounds[1];
        const int bannerRight = banner.x + cellTable[banner.cell].width;
        const int bannerBottom = banner.y + cellTable[banner.cell].height;
        std::set<int> shown;
        ASSERT_GE(helpPageCount(), 8);
        if (std::strcmp(lang.code, "en") != 0) {
            EXPECT_STRNE(m->buttons[0].name, "THE GOAL");  // really translated
        }
        for (int page = 0; page < helpPageCount(); page++) {
            // The page's title, centred over the panel.
            const MenuButton& h = m->buttons[0];
            const int headingX = m->x + h.x + 8;
            EXPECT_GE(headingX, left) << h.name;
            EXPECT_LE(headingX + textInkWidth(static_cast<int>(std::strlen(h.name))), right) << h.name;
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
                boxes.push_back({it.text, it.x, it.x + width, it.y + top, it.y + bottom});
                const bool clearOfBanner = it.x >= bannerRight || it.x + width <= banner.x ||
                                           it.y + top >= bannerBottom || it.y + bottom <= banner.y;
                EXPECT_TRUE(clearOfBanner) << "page " << page << ": '" << it.text << "' on the banner";
                EXPECT_LE(it.y + bottom + 8, buttonsInkTop)
                    << "page " << page << ": '" << it.text << "' reaches the buttons";
            }
            for (size_t i = 0; i < boxes.size(); i++)
                for (size_t j = i + 1; j < boxes.size(); j++) {
                    const Box& a = boxes[i];
                    const Box& b = boxes[j];
                    const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
                    EXPECT_TRUE(apart)
                        << "page " << page << ": '" << a.text << "' touches '" << b.text << "'";
                }
            turnHelpPage(game.menuHead, 1);
        }
        for (int cell :
             {72, 73, 1, 3, 68, 28, 74, 79, 66, 69, 84, 82, 83, 67, 80, 214, 210, 150, 156, 162, 168})
            EXPECT_TRUE(shown.count(cell)) << "no picture of cell " << cell;
    }
    std::snprintf(options.language, sizeof options.language, "en");
    freeMenus();
}

// Every menu's text buttons, as shown in each language, stay inside the
// menu's panel and clear of each other; the lines drawn across the screen
// (notices, the end of a level) fit the screen, the status label its room.
TEST_F(Shipped, EveryMenuTextFitsItsPanelInEveryLanguage) {
    const int types[] = {
        MenuType::Main,           MenuType::Quit,     MenuType::GameOver,    MenuType::Player,
        MenuType::SelectScenario, MenuType::NewGame,  MenuType::InGame,      MenuType::EndOfLevel,
        MenuType::EndOfGame,      MenuType::TopTen,   MenuType::LevelCode,   MenuType::Help,
        MenuType::NewTopScore,    MenuType::About,    MenuType::SelectLevel, MenuType::Option,
        MenuType::MoreOptions,    MenuType::Controls, MenuType::SelectPack};
    const char* const lines[] = {"GAME SAVED",
                                 "I CANNOT SAVE THE GAME",
                                 "NO SAVED GAME TO LOAD",
                                 "QUICK SAVE LOADED",
                                 "NO SOLUTION STORED FOR THIS LEVEL",
                                 "THAT WAS THE SOLUTION: YOUR TURN",
                                 "THE SOLUTION DID NOT FINISH THE LEVEL",
                                 "I CANNOT OPEN THE WEBSITE",
                                 "NO BROWSER: THE RULES ARE IN %s",
                                 "SWAPPED WITH %s",
                                 "KEY CHANGED",
                                 "NOTHING CHANGED",
                                 "NO LEVELS IN THIS SCENARIO",
                                 "GREAT! YOU ARE MASTER PROSPECTOR!",
                                 "& PRESS A KEY TO START NEXT LEVEL &",
                                 "CONGRATULATION!",
                                 "WONDERFULL! YOU HAVE",
                                 "FINISHED THE GAME!",
                                 "ALT-ENTER TO SWITCH FULLSCREEN",
                                 "THE SAVED GAME'S LEVEL PACK IS GONE",
                                 "NO BEST RUN OF YOURS FOR THIS LEVEL",
                                 "YOUR BEST RUN NO LONGER FINISHES THIS LEVEL",
                                 "THAT WAS YOUR BEST: YOUR TURN",
                                 "YOUR BEST RUN DID NOT FINISH THE LEVEL",
                                 "LEVEL %d OF %d"};
    for (const Language& lang : languages()) {
        SCOPED_TRACE(lang.code);
        std::snprintf(options.language, sizeof options.language, "%s", lang.code);
        for (int type : types) {
            freeMenus();
            openMenu(type);
            const Menu* m = game.menuHead;
            ASSERT_NE(m, nullptr);
            SCOPED_TRACE(menuFilePath(type));
            if (m->backgroundCount == 0) continue;
            const MenuBackground& bg = m->backgrounds[0];
            const int left = bg.x + 8, right = bg.x + cellTable[bg.cell].width - 8;
            // The heading stands centred over the panel.
            const MenuButton& heading = m->buttons[0];
            if (heading.defined == 1 && (heading.cell == 0 || heading.cell == TEXT_BUTTON_CELL) &&
                heading.name[0]) {
                const int shown = static_cast<int>(std::strlen(menuText(heading.name)));
                const int centre = m->x + heading.x + 8 + textShift(m, 0) + 8 * shown;
                EXPECT_NEAR(centre, (left + right) / 2, 4) << menuText(heading.name);
            }
            struct Span {
                int x, y, right;
                std::string text;
            };
            std::vector<Span> spans;
            // Both pages of CONTROLS.
            for (int page = 0; page < (type == MenuType::Controls ? 2 : 1); page++) {
                if (page == 1) {
                    game.menuHead->selected = ControlsButton::Page;
                    controlsAction(game.menuHead);
                    drawControlsMenus(game.menuHead);
                }
                spans.clear();
                if (type == MenuType::Controls || type == MenuType::MoreOptions)
                    drawControlsMenus(game.menuHead);
                for (int i = 0; i < MENU_BUTTONS; i++) {
                    const MenuButton& b = m->buttons[i];
                    if (b.cell != 0 && b.cell != TEXT_BUTTON_CELL) continue;
                    const std::string text = cut(menuText(b.name));
                    if (text.empty()) continue;
                    const int x = m->x + b.x + 8 + textShift(m, i);
                    // The selected entry waves and has the pointer 17 px before it.
                    const int r = x + textInkWidth(static_cast<int>(text.size()));
                    EXPECT_GE(x - (i > 0 ? 17 : 0), left) << text;
                    EXPECT_LE(r, right) << text;
                    for (const Span& o : spans) {
                        if (std::abs(o.y - (m->y + b.y)) >= 30) continue;
                        // The pointer needs 26 px before a selected entry.
                        EXPECT_TRUE(r + 26 <= o.x || o.right + 26 <= x)
                            << "'" << text << "' and '" << o.text << "'";
                    }
                    spans.push_back({x, m->y + b.y, r, text});
                }
            }
        }
        for (const char* line : lines) {
            // %s: a manual's path or an action's name, 17 letters at most;
            // %d: a level number, 3 digits at most.
            const int n = static_cast<int>(std::strlen(tr(line))) + (std::strstr(line, "%s") ? 15 : 0) +
                          (std::strstr(line, "%d") ? 2 : 0) * 2;
            EXPECT_LE(textInkWidth(n), screenWidth - 16) << tr(line);
            if (std::strcmp(lang.code, "en") != 0) {
                EXPECT_STRNE(tr(line), line) << "not translated";
            }
        }
        // An empty PACKS list says so inside its panel.
        for (const char* line : {"NO LEVEL PACKS FOUND", "PUT .GDPACK FILES IN packs/"}) {
            const int n = static_cast<int>(std::strlen(tr(line)));
            EXPECT_LE(textInkWidth(n), 560 - 2 * 24) << tr(line);
            if (std::strcmp(lang.code, "en") != 0) {
                EXPECT_STRNE(tr(line), line) << "not translated";
            }
        }
        EXPECT_LE(2 + textInkWidth(static_cast<int>(std::strlen(tr("NEED TO COMPLETE:")))), 282 - 4);
        // Every translation draws with the font's letters, never its markers.
        if (std::strcmp(lang.code, "en") == 0) continue;
        for (const auto& entry : catalogEntries(lang.code)) {
            for (unsigned char c : entry.second) {
                EXPECT_TRUE((c >= 32 && c < 127) || c >= 160) << entry.second;
                if (!std::strchr("&<>=", c)) continue;
                EXPECT_NE(entry.first.find(static_cast<char>(c)), std::string::npos) << entry.second;
            }
        }
    }
    std::snprintf(options.language, sizeof options.language, "en");
    freeMenus();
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
        {"ABCD", 64, "ABCD", 15},   {"ABCD", 53, "ABCD", 12}, {"ABCDEFGH", 60, "AB..", 12},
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
