#include <gtest/gtest.h>

#include "core/gamestate.h"
#include "core/celltable.h"
#include "helpers.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "world/player.h"

namespace {

struct MenuFileTest : ::testing::Test {
    ScratchDir dir;
    // The caller owns the returned Menu and deletes it. type is set before loading because the
    // set-up of a menu depends on it, though a MENU line in the text overrides it.
    Menu* load(const std::string& text, int type = 1) {
        writeFile("data/menu/t.mnu", text);
        Menu* m = new Menu;
        m->type = type;
        loadMenuFile(m, "data/menu/t.mnu");
        return m;
    }
};

TEST_F(MenuFileTest, ReadsEveryKeyword) {
    Menu* m = load(
        "MENU 1\nMENUTYPE 1\nPOSITION 200 80\n"
        "BACKGROUND 180 200 80 0 0\nBACKGROUND 183 10 20 0 0\n"
        "BUTTON 2 30 40 200\nSIZE 300 32\nNAME NEW GAME\nFONT 3\nACTIVE 1\nSELECTED 1\n"
        "BUTTON 1 5 6 17\nhello world\n\nEND\nBUTTON 3 0 0 200\n");
    EXPECT_EQ(m->type, 1);
    EXPECT_EQ(m->menuStyle, 1);
    EXPECT_EQ(m->x, 200);
    EXPECT_EQ(m->y, 80);
    ASSERT_EQ(m->backgroundCount, 2);
    EXPECT_EQ(m->backgrounds[1].cell, 183);
    EXPECT_EQ(m->backgrounds[1].y, 20);
    const MenuButton& b = m->buttons[2];
    EXPECT_EQ(b.x, 30);
    EXPECT_EQ(b.cell, 200);
    EXPECT_EQ(b.width, 300);
    EXPECT_EQ(b.height, 32);
    EXPECT_STREQ(b.name, "NEW GAME");
    EXPECT_EQ(b.font, 3);
    EXPECT_EQ(m->buttons[1].cell, 17);
    EXPECT_EQ(m->buttons[3].defined, -1);  // after END
    EXPECT_EQ(m->selected, 1);
    delete m;
}

TEST_F(MenuFileTest, DefaultsForEmptyAndMissingFiles) {
    Menu* m = load("END\nBUTTON 1 0 0 200\n");
    EXPECT_EQ(m->selected, 0);
    EXPECT_EQ(m->x, 0);
    EXPECT_EQ(m->y, 0);
    EXPECT_EQ(m->backgroundCount, 0);
    for (const MenuButton& b : m->buttons) {
        EXPECT_EQ(b.cell, -1);
        EXPECT_EQ(b.defined, -1);
    }
    delete m;
    Menu missing;
    loadMenuFile(&missing, "data/menu/none.mnu");
    EXPECT_EQ(missing.selected, 0);
    EXPECT_EQ(missing.type, 1);
}

TEST_F(MenuFileTest, NameLineEdges) {
    // With its line feed the whole text stays; an empty NAME keeps the old one;
    // a last line without line feed loses its last character.
    Menu* m = load(
        "BUTTON 1 0 0 200\nNAME 50% OFF\nBUTTON 2 0 0 200\nNAME FIRST\nNAME\nNAME \n"
        "BUTTON 3 0 0 200\nNAME LAST");
    EXPECT_STREQ(m->buttons[1].name, "50% OFF");
    EXPECT_STREQ(m->buttons[2].name, "FIRST");
    EXPECT_STREQ(m->buttons[3].name, "LAS");
    delete m;
}

TEST_F(MenuFileTest, OutOfRangeLinesAreIgnored) {
    std::string text =
        "SIZE 9 9\nNAME ORPHAN\nFONT 2\n"  // before any BUTTON
        "BUTTON 10 1 1 200\nNAME TEN\n"    // index too high
        "BUTTON -1 1 1 200\n"              // index too low
        "BUTTON 4 1 1 350\nSIZE 7 7\n"     // cell outside the table
        "BUTTON 5 1 1 -1\nFONT 9\n"        // explicit -1 is a button
        "BACKGROUND 400 0 0 0 0\n";
    for (int i = 0; i < 17; ++i) text += "BACKGROUND 180 " + std::to_string(i) + " 0 0 0\n";
    Menu* m = load(text + "END\n");
    EXPECT_EQ(m->backgroundCount, MENU_BACKGROUNDS);
    EXPECT_EQ(m->backgrounds[0].x, 0);
    EXPECT_EQ(m->backgrounds[14].x, 14);
    EXPECT_EQ(m->buttons[0].defined, -1);
    EXPECT_EQ(m->buttons[0].width, 0);
    EXPECT_EQ(m->buttons[4].defined, -1);
    EXPECT_EQ(m->buttons[4].width, 0);
    EXPECT_EQ(m->buttons[5].defined, 1);
    EXPECT_EQ(m->buttons[5].cell, -1);
    EXPECT_EQ(m->buttons[5].font, 9);  // kept as given; drawn as font 1
    EXPECT_EQ(m->selected, 5);
    delete m;
}

TEST_F(MenuFileTest, EmptyBackgroundsCountAndFarPositionsStayUsable) {
    std::string text = "POSITION 2147483647 -2147483647\nBACKGROUND -1 0 0 0 0\n";
    for (int i = 0; i < 15; ++i) text += "BACKGROUND 180 " + std::to_string(i) + " 0 0 0\n";
    text += "BUTTON 1 2147483647 100 200\nSIZE 2147483647 2147483647\nBUTTON 2 -5 7 200\nSIZE 30 40\nEND\n";
    Menu* m = load(text);
    ASSERT_EQ(m->backgroundCount, MENU_BACKGROUNDS);  // the empty one takes a place
    EXPECT_EQ(m->backgrounds[0].cell, -1);
    EXPECT_EQ(m->backgrounds[14].x, 13);
    EXPECT_EQ(m->buttons[2].x, -5);
    EXPECT_EQ(m->buttons[2].width, 30);
    // Hovering sums the positions and the box: no overflow, nothing selected.
    game.mouseX = 400;
    game.mouseY = 300;
    lastMouseX = lastMouseY = 0;
    // Menu x, button x and width are each 2147483647, so the right edge of button 1 sums to
    // 6442450941, past a 32-bit int. The last position of 0, 0 makes the pointer count as moved,
    // so the boxes are tested.
    EXPECT_EQ(menuInput(m), 0);
    EXPECT_EQ(m->selected, 1);
    game.mouseX = game.mouseY = 0;
    delete m;
}

TEST_F(MenuFileTest, SelectionOrderWrapsOverGaps) {
    // Button 0 is defined but is left out of the cycle, and 3 and 4 are gaps: from 1 the order is
    // 2, 5, then 1 again.
    Menu* m = load("BUTTON 0 0 0 200\nBUTTON 5 0 0 200\nBUTTON 2 0 0 200\nBUTTON 1 0 0 200\nEND\n");
    EXPECT_EQ(m->selected, 1);
    int seen[4];
    for (int& s : seen) {
        m->selected = nextButton(m);
        s = m->selected;
    }
    EXPECT_EQ(std::vector<int>(seen, seen + 4), (std::vector<int>{2, 5, 1, 2}));
    m->selected = 1;
    EXPECT_EQ(prevButton(m), 5);
    m->selected = 5;
    EXPECT_EQ(prevButton(m), 2);
    EXPECT_EQ(lastButton(m), 5);
    delete m;
    Menu empty;
    empty.selected = 0;
    // With no buttons there is nothing to move to; the search ends and returns 0.
    EXPECT_EQ(nextButton(&empty), 0);
    EXPECT_EQ(prevButton(&empty), 0);
}

TEST_F(MenuFileTest, LevelSelectionHighlightsFirstOpenLevel) {
    // index is the first level not done, or the last one when all are: {1, 0, 1} gives 1, {1, 1,
    // 1} gives 2, an empty list 0.
    struct Case {
        std::vector<int> done;
        int index;
    } cases[] = {
        {{1, 1, 1, 0, 0}, 3}, {{1, 1, 1}, 2}, {{0, 1, 1}, 0}, {{1}, 0}, {{}, 0}, {{1, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        levelList.levelCount = static_cast<int>(c.done.size());
        for (size_t i = 0; i < c.done.size(); ++i) levelList.entries[i].completed = c.done[i];
        // 99 matches no case, so a load that left the index alone would show.
        levelSelectIndex = 99;
        Menu* m = load("END\n", 15);
        EXPECT_EQ(levelSelectIndex, c.index);
        EXPECT_EQ(m->selected, 3);
        delete m;
    }
    levelList = LevelList();
}

TEST_F(MenuFileTest, OptionNamesFollowTheOptions) {
    const std::string text =
        "MENU 16\nBUTTON 1 0 0 200\nNAME FIGURE\nBUTTON 2 0 0 200\nNAME TUNES\n"
        "BUTTON 3 0 0 200\nBUTTON 4 0 0 200\nNAME BACK\nBUTTON 5 0 0 200\nNAME LOUD\nEND\n";
    Options saved = options;
    options.effectsVolume = 3;
    options.playerFigure = 0;
    options.music = 3;
    options.fullscreen = 0;
    Menu* m = load(text, 1);  // the file's MENU line decides the set-up
    EXPECT_STREQ(m->buttons[1].name, "PLAYER: MAN");
    EXPECT_STREQ(m->buttons[2].name, "MUSIC: ON");
    EXPECT_STREQ(m->buttons[3].name, "FULLSCREEN: NO");
    EXPECT_STREQ(m->buttons[4].name, "BACK");
    EXPECT_STREQ(m->buttons[5].name, "EFFECTS VOLUME: 3");
    EXPECT_EQ(m->buttons[7].defined, -1);  // no scale entry: left undefined
    EXPECT_STREQ(m->buttons[7].name, "");
    delete m;
    options.playerFigure = 1;
    options.music = 0;
    options.fullscreen = 1;
    m = load(text, 16);
    EXPECT_STREQ(m->buttons[1].name, "PLAYER: WOMAN");
    EXPECT_STREQ(m->buttons[2].name, "MUSIC: OFF");
    EXPECT_STREQ(m->buttons[3].name, "FULLSCREEN: YES");
    delete m;
    options = saved;
}

TEST_F(MenuFileTest, GameOverMovesOffTheDeadPlayer) {
    const std::string text =
        "POSITION 200 180\nBACKGROUND 181 200 180 0 0\nBACKGROUND 183 200 192 0 0\nEND\n";
    int savedHeight[2] = {cellTable[181].height, cellTable[183].height};
    cellTable[181].height = 240;
    cellTable[183].height = 60;
    game.player = new Player;
    const struct {
        int playerY, menuY, bannerY;
    } cases[] = {
        {80, 180, 192},   // clear of the dialog: it stays
        {140, 180, 192},  // touching its top edge only
        {200, 248, 260},  // upper half of the screen: below the player
        {400, 152, 164},  // lower half: above, ending 8 px over the player
        {380, 132, 144},  // its bottom row
        {520, 180, 192},  // below the dialog: it stays
    };
    for (auto c : cases) {
        game.player->y = c.playerY;
        Menu* m = load(text, 3);
        EXPECT_EQ(m->y, c.menuY) << c.playerY;
        EXPECT_EQ(m->backgrounds[0].y, c.menuY) << c.playerY;
        EXPECT_EQ(m->backgrounds[1].y, c.bannerY) << c.playerY;
        delete m;
    }
    delete game.player;
    game.player = nullptr;
    cellTable[181].height = savedHeight[0];
    cellTable[183].height = savedHeight[1];
}

TEST(MenuFilePath, TypesAndUnknownTypes) {
    EXPECT_STREQ(menuFilePath(1), "data/menu/main.mnu");
    EXPECT_STREQ(menuFilePath(15), "data/menu/selectlevel.mnu");
    EXPECT_STREQ(menuFilePath(16), "data/menu/option.mnu");
    EXPECT_STREQ(menuFilePath(0), "data/menu/gameover.mnu");
    EXPECT_STREQ(menuFilePath(17), "data/menu/selectpack.mnu");
    EXPECT_STREQ(menuFilePath(18), "data/menu/gameover.mnu");
}

}  // namespace
