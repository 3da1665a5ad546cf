// A crystal sealed in hard walls and four crates in an open cave: the goal
// is never reached and the crates give far too many states to finish soon.
// A bomb walled in above the crystal never goes off, but on paper its blast
// could open the walls, so the search cannot rule the crystal out at once.
// Shared by the editor's search tests and its frame benchmark.
#pragma once
#include "editor/model.h"

inline LevelDoc busyCave() {
    LevelDoc d;
    const int crates[4][2] = {{4, 4}, {14, 4}, {6, 9}, {13, 10}};
    for (const auto& c : crates) d.grid[c[1]][c[0]] = 'J';
    d.grid[7][9] = d.grid[7][11] = d.grid[6][10] = d.grid[8][10] = 'X';
    d.grid[7][10] = '0';
    d.grid[5][9] = d.grid[5][11] = d.grid[4][10] = 'X';
    d.grid[5][10] = 'T';
    d.target = 1;
    return d;
}
