// Level files: the reader's keywords and edge cases, and the quick save.
#include <cstring>

#include "core/clock.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/tick.h"
#include "world_util.h"

using LevelFile = WorldFixture;

TEST_F(LevelFile, MinimalFileReadsTargetAndResets) {
    // A stale count goes in first, so the zero checked below comes from the load and not from a
    // fresh session.
    s.state.crystalsCollected = 9;
    ASSERT_EQ(load(levelText({}, "", 5)), 0);
    EXPECT_EQ(s.level->crystalTarget, 5);
    EXPECT_EQ(s.state.crystalsCollected, 0);
    EXPECT_EQ(s.level->decorationCount, 0);
    // The title keeps the newline that ends its line in the file.
    EXPECT_STREQ(s.level->title, "Test level\n");
    EXPECT_EQ(kindAt(*s.level, 0, 0), ObjectKind::HardWall);
    EXPECT_EQ(objectAt(*s.level, 1, 1), nullptr);
}

TEST_F(LevelFile, FirstTickAfterLoadLeavesStepTimeUnset) {
    Level lv;
    game.currentLevel = &lv;
    std::string p = tempPath("tick.dat");
    writeFile(p, levelText({}));
    ASSERT_EQ(loadLevel(&lv, p.c_str()), 0);
    // The test calls loadLevel directly to see this -1. After the fixture's load() the time is
    // already 0, as TickRunsDueStepsAndCapsAStall in the rules tests checks.
    EXPECT_EQ(lv.lastStepTime, -1);
    freeLevel(&lv);
    game.currentLevel = nullptr;
}

TEST_F(LevelFile, MissingFileGivesEmptyLevel) {
    testing::internal::CaptureStdout();
    // A failed read returns 1 but still leaves a level to inspect. It is empty, and playOutcome
    // reports the failure from the session itself.
    EXPECT_EQ(beginPlay(&s, "/nonexistent/level.dat"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot read level file /nonexistent/level.dat\n");
    EXPECT_EQ(s.level->crystalTarget, 0);
    EXPECT_EQ(s.level->monsters, nullptr);
    for (const GridSlot& g : s.level->grid) EXPECT_EQ(g.object, nullptr);
    EXPECT_EQ(playOutcome(&s), PLAY_NOT_READ);
}

TEST_F(LevelFile, CharacterTableAndPlayerAndMonsterStarts) {
    // Each pair is a row number and its text, whose first character is column 0. The 17 characters
    // after the wall in row 1 therefore land in columns 1 to 17, hence the i + 1 below.
    ASSERT_EQ(load(levelText({{1, "X#%&()*+-0125@NZAJ X"}, {2, "XS    S  mnop<>    X"}})), 0);
    const int kinds[] = {83, 214, 210, 212, 213, 68, 1, 73, 72, 70, 71, 122, 82, 28, 88, 65, 74};
    for (int i = 0; i < 17; i++) EXPECT_EQ(kindAt(*s.level, i + 1, 1), kinds[i]) << i;
    EXPECT_EQ(objectAt(*s.level, 18, 1), nullptr);
    // The later "S" wins; "S" and monster cells stay empty.
    EXPECT_EQ(s.player->col, 6);
    EXPECT_EQ(s.player->row, 2);
    // Cells are 40 pixels wide, so column 6 starts at 240.
    EXPECT_EQ(s.player->x, 240);
    EXPECT_EQ(objectAt(*s.level, 1, 2), nullptr);
    // The four are m, n, o and p in columns 9 to 12; the < and > after them add none.
    ASSERT_EQ(s.level->monsters->monsterCount, 4);
    EXPECT_EQ(s.level->monsters->slots[3].kind, MonsterKind::Burster);
    EXPECT_EQ(s.level->monsters->slots[3].col, 12);
    EXPECT_EQ(objectAt(*s.level, 9, 2), nullptr);
    EXPECT_EQ(classAt(*s.level, 9, 1), ObjectClass::Gem);
}

TEST_F(LevelFile, GraphicSetRemapsWallKindsOnly) {
    struct {
        int set;
        int e, y, q;
    } cases[] = {{1, 251, 271, 263}, {2, 271, 293, 283}, {3, 101, 121, 113}};
    // The same three letters become different kinds under each set: e is 251 in set 1, 271 in set
    // 2 and 101 in set 3.
    for (const auto& c : cases) {
        std::string extra = "DEMO\nGRAPHIC " + std::to_string(c.set) + "\n";
        ASSERT_EQ(load(levelText({{1, "Xeyq"}}, extra)), 0);
        EXPECT_EQ(kindAt(*s.level, 1, 1), c.e);
        EXPECT_EQ(kindAt(*s.level, 2, 1), c.y);
        EXPECT_EQ(kindAt(*s.level, 3, 1), c.q);
        EXPECT_EQ(classAt(*s.level, 1, 1), ObjectClass::Fixed);
        // The object remembers its letter although its kind was remapped. SaveAndReloadMidPlay
        // finds that letter in the saved row beside GRAPHIC 1, and reloading gives 251 again.
        EXPECT_EQ(objectAt(*s.level, 1, 1)->fileChar, 'e');
        EXPECT_EQ(s.level->isDemo, 1);
    }
}

TEST_F(LevelFile, DecorationsTeleportsAndKeywords) {
    std::string extra =
        "DECOXY 5 6 221 1\nDECO 2 3 222 0\nDECO 1 1 400 0\n"
        "DECO 100000000 0 222 0\nDECO 0 -60000000 222 0\nTELEPORT 2 1 5 5\n"
        "TELEPORT 3 1 5 5\nTELEPORT 2 1 25 5\nTELEPORT -1 0 5 5\nBOGUS 1 2\nLEVEL\n"
        "LEVEL 4\nSCENARIO 2\nGOTCRYSTALS 3\n";
    ASSERT_EQ(load(levelText({{1, "X P"}}, extra)), 0);
    ASSERT_EQ(s.level->decorationCount, 2);
    EXPECT_EQ(s.level->decorations[0].x, 5);
    EXPECT_EQ(s.level->decorations[0].layer, 1);
    EXPECT_EQ(s.level->decorations[1].x, 80);
    EXPECT_EQ(s.level->decorations[1].y, 120);
    EXPECT_EQ(objectAt(*s.level, 2, 1)->targetCol, 5);
    EXPECT_EQ(objectAt(*s.level, 2, 1)->targetRow, 5);
    EXPECT_EQ(s.state.levelIndex, 4);
    EXPECT_EQ(s.state.scenario, 2);
    EXPECT_EQ(s.state.crystalsCollected, 3);
}

TEST_F(LevelFile, AtMost31DecorationsAndMonsters) {
    std::string extra;
    for (int i = 0; i < 40; i++) extra += "DECO 1 1 221 0\n";
    std::string monsters(18, 'm');
    // Two rows of 18 give 36 monsters beside the 40 decorations. The surplus of both is ignored
    // and the load still succeeds.
    ASSERT_EQ(load(levelText({{1, "X" + monsters + "X"}, {2, "X" + monsters + "X"}}, extra)), 0);
    EXPECT_EQ(s.level->decorationCount, 31);
    // Monsters placed by letters stop at 31, while a MONSTERS section can fill 32 slots, as
    // MonsterSectionBounds checks.
    EXPECT_EQ(s.level->monsters->monsterCount, 31);
}

TEST_F(LevelFile, MalformedFiles) {
    // A long title is cut, and its rest is not read as the first grid row.
    std::string title(120, 'T');
    ASSERT_EQ(load(levelText({{1, "X*"}}, "", 1, title)), 0);
    // Of the 120 characters 79 are kept, and the newline is lost with the rest.
    EXPECT_EQ(std::strlen(s.level->title), 79u);
    EXPECT_EQ(kindAt(*s.level, 0, 0), ObjectKind::HardWall);
    EXPECT_EQ(kindAt(*s.level, 1, 1), ObjectKind::Rock);

    // A short grid line leaves the rest of its row empty.
    std::string text = "T\n" + std::string(20, 'X') + "\nX*\n";
    // Rows 2 to 14 complete the 15 rows. The text is built by hand so that row 1 really ends after
    // two characters.
    for (int r = 2; r < 15; r++) text += std::string(20, 'X') + "\n";
    ASSERT_EQ(load(text + "CRYSTALS 2\n"), 0);
    EXPECT_EQ(kindAt(*s.level, 1, 1), ObjectKind::Rock);
    EXPECT_EQ(objectAt(*s.level, 2, 1), nullptr);
    EXPECT_EQ(kindAt(*s.level, 0, 2), ObjectKind::HardWall);
    EXPECT_EQ(s.level->crystalTarget, 2);

    // The file ends inside the grid or before CRYSTALS: not read.
    EXPECT_EQ(load("T\nXXXX\nX*"), 1);
    // What was read before the file ended stays in the level, so a filled cell does not mean that
    // the load succeeded.
    EXPECT_EQ(kindAt(*s.level, 1, 1), ObjectKind::Rock);
    // The grid is complete here, but the text is cut just before CRYSTALS, and without that line
    // the level counts as not read.
    EXPECT_EQ(load(levelText({}, "", 3).substr(0, levelText({}, "", 3).find("CRYSTALS"))), 1);
    EXPECT_EQ(playOutcome(&s), PLAY_NOT_READ);
}

// The raw MONSTERS section: counts beyond the table and short reads.
TEST_F(LevelFile, MonsterSectionBounds) {
    auto section = [](int count, int records, bool newline) {
        std::string t = "MONSTERS " + std::to_string(count) + "\n";
        for (int i = 0; i < records; i++) {
            int32_t v[10] = {i * 40, 80, i, 2, 0, 0, 0, 1, 0, 0};
            t.append(reinterpret_cast<const char*>(v), sizeof v);
        }
        return t + (newline ? "\n" : "");
    };
    ASSERT_EQ(load(levelText({}, section(40, 40, true) + "LEVEL 7\n")), 0);
    EXPECT_EQ(s.level->monsters->monsterCount, 32);
    EXPECT_EQ(s.level->monsters->slots[31].x, 31 * 40);
    EXPECT_EQ(s.state.levelIndex, 7);

    // A short read keeps the whole records only.
    std::string text = levelText({}, "");
    text = text.substr(0, text.find("CRYSTALS")) + section(3, 2, false) + "xyz";
    EXPECT_EQ(load(text), 1);
    EXPECT_EQ(s.level->monsters->monsterCount, 2);

    ASSERT_EQ(load(levelText({}, section(-5, 0, true))), 0);
    EXPECT_EQ(s.level->monsters->monsterCount, 0);

    // Damaged records (off the grid, odd speeds, far from their cell, two
    // axes at once) are read as killed; a monster mid-move stays live.
    const int32_t recs[][10] = {
        {120, 82, 3, 2, 0, -2, 0, 1, 0, -2},       // mid-move: live
        {800, 80, 20, 2, 0, 0, 0, 1, 0, 0},        // column 20
        {40, 80, 1, 2, 3, 0, 0, 1, 3, 0},          // speed 3
        {1627390216, 80, 1, 2, 2, 0, 0, 1, 2, 0},  // far from its cell
        {38, 78, 1, 2, 2, 2, 0, 1, 0, 0},          // diagonal
    };
    std::string t = "MONSTERS 5\n";
    t.append(reinterpret_cast<const char*>(recs), sizeof recs);
    ASSERT_EQ(load(levelText({}, t + "\n")), 0);
    ASSERT_EQ(s.level->monsters->monsterCount, 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(s.level->monsters->slots[i].active, i == 0 ? 1 : 0) << i;
    steps(300);  // nothing walks off the grid
    EXPECT_EQ(s.level->monsters->slots[1].active, 0);
}

// Mid-play save: moving objects in the cells they move into, pending
// transformations as what keeps the level playable, monsters mid-move.
TEST_F(LevelFile, SaveAndReloadMidPlay) {
    std::string extra = "TELEPORT 9 13 3 3\nDECOXY 10 20 221 1\nMUSIC song.mid\nGRAPHIC 1\n";
    ASSERT_EQ(load(levelText({{3, "X m"}, {5, "X    *"}, {13, "XE T & B P%      e X"}, {2, "X    S"}}, extra,
                             4, "Saved title")),
              0);
    s.state.levelIndex = 3;
    s.state.scenario = 2;
    steps(1);
    objectAt(*s.level, 1, 13)->trigger(*s.level, 0);        // seed -> crystallizing
    objectAt(*s.level, 3, 13)->trigger(*s.level, 0);        // armed bomb
    objectAt(*s.level, 5, 13)->trigger(*s.level, 0);        // switching gravity switch
    objectAt(*s.level, 7, 13)->trigger(*s.level, 0);        // crumbling brittle
    createObjectAt(*s.level, 10, 12, ObjectKind::Crystal);  // rests on the piston at (10, 13)
    steps(5);
    s.state.crystalsCollected = 2;
    ASSERT_EQ(kindAt(*s.level, 10, 13), ObjectKind::PistonExtending);
    ASSERT_EQ(kindAt(*s.level, 10, 12), ObjectKind::PistonRod);
    const Monster moving = s.level->monsters->slots[0];
    ASSERT_NE(moving.dx, 0);
    ASSERT_EQ(objectAt(*s.level, 5, 6)->dy, moveSpeed);

    std::string save = tempPath("save.dat");
    ASSERT_EQ(saveLevel(s.level, save.c_str()), 0);
    std::string text = readFile(save);
    std::string row13 = text.substr(text.find('\n') + 1 + 13 * 21, 20);
    EXPECT_EQ(row13, "XH T &   P%      e X");
    EXPECT_NE(text.find("TELEPORT 9 13 3 3\n"), std::string::npos);
    EXPECT_NE(text.find("GRAPHIC 1\nMUSIC song.mid\nDECOXY 10 20 221 1\n"), std::string::npos);
    EXPECT_NE(text.find("SCENARIO 2\nLEVEL 3\nGOTCRYSTALS 2\nCRYSTALS 4\n"), std::string::npos);

    PlaySession r;
    endPlay(&s);
    ASSERT_EQ(beginPlay(&r, save.c_str()), 0);
    EXPECT_STREQ(r.level->title, "Saved title\n");
    EXPECT_EQ(kindAt(*r.level, 1, 13), ObjectKind::Crystal);
    EXPECT_EQ(kindAt(*r.level, 3, 13), ObjectKind::Bomb);
    EXPECT_EQ(objectAt(*r.level, 3, 13)->triggerTime, 0);
    EXPECT_EQ(kindAt(*r.level, 5, 13), ObjectKind::GravitySwitch);
    EXPECT_EQ(objectAt(*r.level, 7, 13), nullptr);
    EXPECT_EQ(kindAt(*r.level, 10, 13), ObjectKind::Piston);
    EXPECT_EQ(objectAt(*r.level, 10, 12), nullptr);
    EXPECT_EQ(kindAt(*r.level, 10, 11), ObjectKind::Crystal);
    EXPECT_EQ(kindAt(*r.level, 17, 13), 251);
    EXPECT_EQ(kindAt(*r.level, 5, 6), ObjectKind::Rock);  // saved in the cell it falls into
    EXPECT_EQ(objectAt(*r.level, 9, 13)->targetCol, 3);
    EXPECT_EQ(r.level->decorationCount, 1);
    EXPECT_EQ(r.level->hasMusic, 1);
    EXPECT_EQ(r.state.crystalsCollected, 2);
    EXPECT_EQ(r.state.levelIndex, 3);
    EXPECT_EQ(r.player->col, 5);
    const Monster& back = r.level->monsters->slots[0];
    EXPECT_EQ(std::memcmp(&back, &moving, sizeof back), 0);
    // The lifted crystal falls back onto the piston and is lifted again.
    for (int i = 0; i < 30; i++) playStep(&r, 0);
    EXPECT_EQ(kindAt(*r.level, 10, 12), ObjectKind::PistonRod);
    endPlay(&r);
}

TEST_F(LevelFile, SaveRefusesWithoutPlayerOrOnBackdrop) {
    ASSERT_EQ(load(levelText({}, "DEMO\n")), 0);
    std::string save = tempPath("refused.dat");
    // Clears any file left by an earlier run, so the empty read below shows that the refused save
    // wrote nothing.
    std::remove(save.c_str());
    EXPECT_EQ(saveLevel(s.level, save.c_str()), 1);
    EXPECT_EQ(readFile(save), "");
    ASSERT_EQ(load(levelText({})), 0);
    Player* p = s.state.player;
    s.state.player = nullptr;
    EXPECT_EQ(saveLevel(s.level, save.c_str()), 1);
    // The pointer must be back before the saves below, since a missing player alone makes
    // saveLevel refuse.
    s.state.player = p;

    // An unwritable path: a message, and the old save stays whole.
    writeFile(save, "old save");
    testing::internal::CaptureStdout();
    EXPECT_EQ(saveLevel(s.level, "/nonexistent/dir/save.dat"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("I cannot write level file"), std::string::npos);
    // The same path that was refused twice now works, with a player present and no DEMO line in
    // the level.
    EXPECT_EQ(saveLevel(s.level, save.c_str()), 0);
    EXPECT_NE(readFile(save), "old save");
}
