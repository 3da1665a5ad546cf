// Each mechanic as a fixture level with a key script; twins differ by one
// cell or one step and must end differently.
#include <string>
#include <vector>

#include "world_util.h"

namespace {

struct Check {
    int col, row;
    char ch;
};

struct Case {
    const char* name;
    const char* result;  // describeResult of the replay
    std::vector<Check> checks;
};

const Case cases[] = {
    // Falling: a rock that finishes a fall above the player kills; one at rest does not.
    {"fall_kill", "died at step 121, crystals 0/1", {}},
    {"fall_rest", "unfinished after 200 steps, crystals 0/1", {{3, 12, '*'}, {3, 13, 'S'}}},
    // Rolling off: left preferred, right when left is blocked, never off flat objects or walls.
    {"roll_left", "unfinished after 80 steps, crystals 0/1", {{4, 13, '*'}, {5, 13, '0'}}},
    {"roll_right", "unfinished after 80 steps, crystals 0/1", {{6, 13, '*'}, {5, 12, ' '}}},
    {"roll_flat", "unfinished after 80 steps, crystals 0/1", {{5, 12, '*'}, {5, 13, 'T'}}},
    {"roll_wall", "unfinished after 80 steps, crystals 0/1", {{5, 12, '*'}}},
    // Pushing at the border: into column 19 is allowed, out of the grid not.
    {"push_edge", "unfinished after 41 steps, crystals 0/1", {{19, 5, '*'}, {18, 5, 'S'}}},
    {"push_edge_out", "unfinished after 41 steps, crystals 0/1", {{19, 5, '*'}, {18, 5, 'S'}}},
    {"push_down", "unfinished after 31 steps, crystals 0/1", {{5, 14, 'J'}, {5, 13, 'S'}}},
    {"push_down_low", "unfinished after 31 steps, crystals 0/1", {{5, 14, 'J'}, {5, 13, 'S'}}},
    // Digging and collecting.
    {"dig", "completed at step 21, crystals 1/1", {}},
    {"dig_wall", "unfinished after 40 steps, crystals 0/1", {}},
    // Poking a Fragile object shatters it (300 ms here); a rock is only poked.
    {"poke_fragile", "completed at step 39, crystals 1/1", {}},
    {"poke_rock", "unfinished after 60 steps, crystals 0/1", {{3, 13, 'D'}}},
    // A Roller rolls off, falls, rolls on and kills the player in its way.
    {"roller_kill", "died at step 117, crystals 0/1", {}},
    {"roller_blocked", "unfinished after 300 steps, crystals 0/1", {{7, 13, 'N'}}},
    // Sliders carry a pushed rock on while the next cell is free.
    {"slider", "unfinished after 301 steps, crystals 0/1", {{12, 13, '*'}, {4, 13, ' '}}},
    {"slider_none", "unfinished after 301 steps, crystals 0/1", {{4, 13, '*'}}},
    // Teleporter: jump to the target; an occupied target or no target keeps the rock on the pad.
    {"teleport", "unfinished after 400 steps, crystals 0/1", {{12, 13, '*'}, {5, 12, ' '}}},
    {"teleport_occupied", "unfinished after 400 steps, crystals 0/1", {{5, 12, '*'}, {12, 3, 'X'}}},
    {"teleport_untargeted", "unfinished after 400 steps, crystals 0/1", {{5, 12, '*'}}},
    // A Dissolver between two Dissolvables takes the left one only; falling past one takes that.
    {"dissolve", "unfinished after 300 steps, crystals 0/1", {{4, 13, ' '}, {5, 13, ' '}, {6, 13, '#'}}},
    {"dissolve_passing",
     "unfinished after 300 steps, crystals 0/1",
     {{4, 12, ' '}, {6, 13, '#'}, {5, 13, ' '}}},
    // A PushBlock leaves a Brittle object whole; a rock breaks it and falls through.
    {"brittle_pushblock", "unfinished after 101 steps, crystals 0/1", {{5, 11, 'J'}, {5, 12, 'B'}}},
    {"brittle_rock", "unfinished after 101 steps, crystals 0/1", {{5, 12, ' '}, {5, 13, '*'}}},
    // A struck CrystalSeed becomes a crystal.
    {"seed", "completed at step 221, crystals 1/1", {}},
    {"seed_missed", "unfinished after 260 steps, crystals 0/1", {{5, 13, 'E'}}},
    // Bombs set each other off; the explosion reaches its four neighbours.
    {"bomb_chain",
     "unfinished after 300 steps, crystals 0/1",
     {{5, 13, ' '}, {6, 13, ' '}, {7, 13, ' '}, {8, 13, 'X'}, {5, 14, ' '}, {6, 14, ' '}}},
    {"bomb_gap", "unfinished after 300 steps, crystals 0/1", {{5, 13, ' '}, {7, 13, 'X'}}},
    // Column 1 spares column 0, column 18 reaches column 19; row 13 reaches row 14.
    {"bomb_reach",
     "unfinished after 300 steps, crystals 0/1",
     {{0, 13, 'X'}, {2, 13, ' '}, {19, 13, ' '}, {1, 14, ' '}, {18, 14, ' '}}},
    // Pistons lift what rests on them and retract when it is gone.
    {"piston_lift", "unfinished after 30 steps, crystals 0/2", {{5, 11, '0'}, {5, 12, '|'}, {5, 13, '^'}}},
    {"piston", "completed at step 51, crystals 1/1", {}},
    {"piston_retract", "unfinished after 120 steps, crystals 1/2", {{5, 12, ' '}, {5, 13, '%'}}},
    // The gravity switch flips the level 500 ms after a poke; the player stays.
    {"gravity",
     "unfinished after 26 steps, crystals 0/1",
     {{4, 1, '&'}, {10, 2, '0'}, {10, 13, ' '}, {3, 13, 'S'}}},
    {"gravity_idle", "unfinished after 26 steps, crystals 0/1", {{4, 13, '&'}, {10, 13, '0'}}},
    // A monster kills by entering the player's cell.
    {"monster_kill", "died at step 81, crystals 0/1", {}},
    {"monster_blocked", "unfinished after 200 steps, crystals 0/1", {{9, 13, 'm'}}},
    // Deaths under a falling rock: the Dropper leaves a crystal, the Breaker
    // breaks Brittle neighbours, the Burster makes a block of crystals.
    {"dropper_dies", "completed at step 51, crystals 1/1", {}},
    {"fader_dies", "unfinished after 90 steps, crystals 0/1", {}},
    {"breaker_dies", "unfinished after 30 steps, crystals 0/1", {{4, 13, ' '}, {5, 13, '*'}}},
    {"breaker_fader", "unfinished after 30 steps, crystals 0/1", {{4, 13, 'B'}}},
    {"burster_dies", "completed at step 51, crystals 2/2", {{4, 13, 'X'}, {5, 13, 'S'}}},
    // The rock that kills a Burster falls inside the block: the cell it was
    // leaving still gets its crystal, nine in all.
    {"burst_falling",
     "unfinished after 40 steps, crystals 0/1",
     {{4, 11, 'H'},
      {5, 11, 'H'},
      {6, 11, 'H'},
      {4, 12, 'H'},
      {5, 12, 'H'},
      {6, 12, 'H'},
      {4, 13, 'H'},
      {5, 13, 'H'},
      {6, 13, 'H'}}},
};

class Mechanics : public ::testing::TestWithParam<Case> {};

TEST_P(Mechanics, ReplaysAsExpected) {
    const Case& c = GetParam();
    ASSERT_EQ(readCellAnimations(fixture("cells.txt").c_str()), 0);
    KeyScript script;
    std::string err;
    ASSERT_EQ(loadKeyScript(fixture(std::string(c.name) + ".keys").c_str(), &script, &err), 0) << err;
    PlaySession s;
    ASSERT_EQ(beginPlay(&s, fixture(std::string(c.name) + ".dat").c_str()), 0);
    PlayResult r = runKeyScript(&s, script);
    std::string grid = renderGrid(&s);
    EXPECT_EQ(describeResult(r), c.result) << grid;
    for (const Check& k : c.checks)
        EXPECT_EQ(grid[k.row * 21 + k.col], k.ch) << "cell " << k.col << "," << k.row << "\n" << grid;
    endPlay(&s);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mechanics, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
