// Which crystals the player can still get at, from the world as it stands.
//
// The cells that nothing can ever clear or move (walls out of reach of every
// bomb and every Burster) split the cave into sealed parts. The player, the
// monsters and every object stay in their part, apart from the jumps of the
// teleport pads and the turns of the gravity switch (which carry the player
// and the monsters to the mirrored row). A crystal that can never come into
// a part the player can reach can never be collected. Objects that can never
// move again count among those cells. A seed counts only while something can
// still land on it by gravity (or blast it), and no more seeds count than
// the fallers can strike between them. Every doubt counts as reachable: a
// state is only ever dropped when it truly cannot be completed.
#pragma once
#include <cstdint>

#include "world/level.h"

struct Player;

struct Reach {
    // Crystals collected plus those still to be had: lying about, seeds,
    // crystallizing seeds, one per Dropper and nine per Burster, each only
    // when the player can still get at it.
    int available = 0;
    // Crystals lying about that the player can still get at.
    int lying = 0;
    // Per cell: a crystal or seed there can still reach the player.
    bool usable[GRID_SLOTS];
    // Per cell: nothing can ever clear or move what is there (walls, and
    // objects stuck for good).
    bool sealed[GRID_SLOTS];
};

void analyseReach(const Level& lv, const Player& pl, int collected, Reach& out);

// A fixed object that only a blast (or, for the softer walls, a Burster)
// can ever take away.
bool fixedForGood(const LevelObject* o);
