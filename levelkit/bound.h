// A lower bound on the steps still needed to complete a level, for the
// fewest-steps search.
#pragma once

struct Level;
struct Player;

// Never more than the true number of steps from this moment (the player about
// to read the keys) to the step that collects the last crystal needed; 0
// when the target is reached.
int fewestStepsLeft(const Level& lv, const Player& pl, int collected);
