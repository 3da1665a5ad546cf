// A kind that only test builds know (its one row in world/kinds.cpp, under
// GD_TEST_KINDS): with nothing but that row it loads, has its palette entry
// and picture, lints clean and plays as its class says, here exactly as a
// rock does.
#include <algorithm>
#include <string>

#include "levelkit/levelkit.h"
#include "tests/world/world_util.h"
#include "world/kinds.h"

namespace {

constexpr int TEST_STONE = 90;

// One stone falls to the floor, one rolls off a rock; the player and the
// crystal stand apart.
std::string caveWith(char stone) {
    std::string falls = "X  ", rolls = "X         ";
    return levelText({{3, falls + stone}, {12, rolls + stone}, {13, "X         *     0 S"}},
                     "DECO 0 13 221 0\nMUSIC data/music/glimmer.mid\n");
}

using TestKind = WorldFixture;

}  // namespace

TEST_F(TestKind, IsOneRowOfTheTable) {
    EXPECT_EQ(kindForChar('Q'), TEST_STONE);
    EXPECT_TRUE(knownGridChar('Q'));
    EXPECT_EQ(objectClassOf(TEST_STONE), ObjectClass::RoundHeavy);
    EXPECT_FALSE(kindIsGem(TEST_STONE));
    const auto& glyphs = gridGlyphs();
    auto g = std::find_if(glyphs.begin(), glyphs.end(), [](const GridGlyph& x) { return x.ch == 'Q'; });
    ASSERT_NE(g, glyphs.end());
    EXPECT_STREQ(g->name, "TEST STONE");
    for (int set = 0; set <= 2; set++) EXPECT_EQ(gridCharPicture('Q', set, false), TEST_STONE) << set;
    EXPECT_EQ(kindDrawing(TEST_STONE), KindDrawing::Plain);
    EXPECT_EQ(kindChangeMs(TEST_STONE), 0);
}

TEST_F(TestKind, LoadsLintsCleanAndPlaysAsARock) {
    for (const LintFinding& f : lintLevelText(caveWith('Q'))) ADD_FAILURE() << formatFinding(f);

    ASSERT_EQ(load(caveWith('*'), "rock.dat"), 0);
    steps(80);
    std::string rocks[GRID_ROWS];
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLS; c++) rocks[r] += static_cast<char>(kindAt(*s.level, c, r));
    endPlay(&s);

    ASSERT_EQ(load(caveWith('Q'), "stone.dat"), 0);
    EXPECT_EQ(kindAt(*s.level, 3, 3), TEST_STONE);
    EXPECT_EQ(kindAt(*s.level, 10, 12), TEST_STONE);
    EXPECT_EQ(cell(3, 3), 'Q');  // gdplay show writes its level character
    steps(80);
    int stones = 0;
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLS; c++) {
            int k = kindAt(*s.level, c, r);
            if (k == TEST_STONE) {
                stones++;
                k = ObjectKind::Rock;
            }
            EXPECT_EQ(k, static_cast<unsigned char>(rocks[r][c])) << c << "," << r;
        }
    EXPECT_EQ(stones, 2);
    // Both moved: one fell, one rolled off the rock.
    EXPECT_EQ(kindAt(*s.level, 3, 3), 0);
    EXPECT_EQ(kindAt(*s.level, 10, 12), 0);
}
