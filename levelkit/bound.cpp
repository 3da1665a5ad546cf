// Only the player collects a crystal, by starting a move into its cell, and
// a move starts only once the last one has ended: one cell per CELL_SIZE /
// moveSpeed steps. So each crystal still needed costs a move. Crystals that
// can never move (resting on soil or a lasting wall) also bound the walk:
// it passes through enough of them to make up the rest. Whatever may move,
// or be made, or appear where a monster dies, is taken as a move away.
#include "levelkit/bound.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "levelkit/reach.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

namespace {

constexpr int CELL_STEPS = CELL_SIZE / moveSpeed;

// Kinds that move or change everything: after them no crystal stays put and
// no wall stays a wall.
bool upsetsAll(int kind) {
    return kind == ObjectKind::GravitySwitch || kind == ObjectKind::GravitySwitchFlipped ||
           kind == ObjectKind::Bomb;
}

// What lies under a resting crystal holds it for good: the bottom edge, soil
// (only the player digs it, and then stands there first) or a fixed object
// that nothing can ever clear or change (a lasting wall, a seed or brittle
// wall under a rock stuck for good) that neither slides it on nor sends it
// away. A crystal may roll off a rock, stuck or not.
bool holdsForGood(const Level& lv, const bool* sealed, int col, int row) {
    if (row + 1 >= GRID_ROWS) return true;
    const LevelObject* o = lv.grid[(row + 1) * GRID_COLS + col].object;
    if (!o || o->isMoving() || o->frozenUntil) return false;
    if (o->objectClass == ObjectClass::Soil) return !o->triggerTime;
    return sealed[(row + 1) * GRID_COLS + col] && o->objectClass == ObjectClass::Fixed &&
           o->kind != ObjectKind::Slider && o->kind != ObjectKind::Teleporter;
}

// Cells to walk from `from` to every cell, around what can never be cleared;
// -1 where none reaches.
void walkFrom(const bool* sealed, int from, int* dist) {
    std::fill(dist, dist + GRID_SLOTS, -1);
    int queue[GRID_SLOTS], qh = 0, qt = 0;
    dist[from] = 0;
    queue[qt++] = from;
    while (qh < qt) {
        const int c = queue[qh++];
        const int col = c % GRID_COLS, row = c / GRID_COLS;
        const int next[4] = {col > 0 ? c - 1 : -1, col < GRID_COLS - 1 ? c + 1 : -1,
                             row > 0 ? c - GRID_COLS : -1, row < GRID_ROWS - 1 ? c + GRID_COLS : -1};
        for (int n : next) {
            if (n < 0 || dist[n] >= 0 || sealed[n]) continue;
            dist[n] = dist[c] + 1;
            queue[qt++] = n;
        }
    }
}

constexpr int UNREACHED = 1 << 20;

// The lightest tree joining the points in `use` (point 0 among them).
long treeWeight(const std::vector<int>& apart, int n, const std::vector<int>& use) {
    const size_t m = use.size();
    std::vector<long> best(m, 1L << 40);
    std::vector<bool> in(m, false);
    best[0] = 0;
    long total = 0;
    for (size_t step = 0; step < m; step++) {
        size_t pick = m;
        for (size_t i = 0; i < m; i++)
            if (!in[i] && (pick == m || best[i] < best[pick])) pick = i;
        in[pick] = true;
        total += best[pick];
        for (size_t i = 0; i < m; i++)
            if (!in[i]) best[i] = std::min(best[i], long(apart[size_t(use[pick]) * n + use[i]]));
    }
    return total;
}

// Fewest cells of a walk from point 0 through `need` of the other points,
// from below. When the choices are few, the lightest tree over each choice;
// else the `need` lightest edges of the tree over all points (no `need`
// edges that make no cycle weigh less) or, when asked, each chosen point's
// nearest other point, whichever is more.
long shortestJoin(const std::vector<int>& apart, int n, int need, bool nearestToo) {
    const int m = n - 1;
    double choices = 1;
    for (int k = 0; k < need; k++) choices = choices * (m - k) / (k + 1);
    if (choices <= 300) {
        std::vector<int> pick(static_cast<size_t>(need));
        for (int k = 0; k < need; k++) pick[size_t(k)] = k;
        std::vector<int> use(size_t(need) + 1);
        long best = 1L << 40;
        for (;;) {
            use[0] = 0;
            for (int k = 0; k < need; k++) use[size_t(k) + 1] = pick[size_t(k)] + 1;
            best = std::min(best, treeWeight(apart, n, use));
            int k = need - 1;
            while (k >= 0 && pick[size_t(k)] == m - need + k) k--;
            if (k < 0) break;
            pick[size_t(k)]++;
            for (int j = k + 1; j < need; j++) pick[size_t(j)] = pick[size_t(j) - 1] + 1;
        }
        return best;
    }
    // The tree's edges, lightest first (Prim keeps them as it adds points).
    std::vector<long> edges;
    {
        std::vector<long> best(size_t(n), 1L << 40);
        std::vector<bool> in(size_t(n), false);
        best[0] = 0;
        for (int step = 0; step < n; step++) {
            int pick = -1;
            for (int i = 0; i < n; i++)
                if (!in[size_t(i)] && (pick < 0 || best[size_t(i)] < best[size_t(pick)])) pick = i;
            in[size_t(pick)] = true;
            if (step > 0) edges.push_back(best[size_t(pick)]);
            for (int i = 0; i < n; i++)
                if (!in[size_t(i)])
                    best[size_t(i)] = std::min(best[size_t(i)], long(apart[size_t(pick) * n + i]));
        }
    }
    std::sort(edges.begin(), edges.end());
    long treePart = 0;
    for (int k = 0; k < need; k++) treePart += edges[size_t(k)];
    if (!nearestToo) return treePart;
    std::vector<long> nearest;
    for (int i = 1; i < n; i++) {
        long b = 1L << 40;
        for (int j = 0; j < n; j++)
            if (j != i) b = std::min(b, long(apart[size_t(i) * n + j]));
        nearest.push_back(std::max(1L, b));
    }
    std::sort(nearest.begin(), nearest.end());
    long nearPart = 0;
    for (int k = 0; k < need; k++) nearPart += nearest[size_t(k)];
    return std::max(treePart, nearPart);
}

}  // namespace

int fewestStepsLeft(const Level& lv, const Player& pl, int collected) {
    const int need = lv.crystalTarget - collected;
    if (need <= 0) return 0;
    // The first step in which the player can start a move.
    const int rest = std::abs(pl.x - pl.col * CELL_SIZE) + std::abs(pl.y - pl.row * CELL_SIZE);
    const int first = std::max(1, (rest + moveSpeed - 1) / moveSpeed);
    const int plain = first + CELL_STEPS * (need - 1);
    if (!insideGrid(pl.col, pl.row)) return plain;
    int loose = 0;  // crystals that may move or are still to be made
    if (const MonsterSet* ms = lv.monsters)
        for (int i = 0; i < ms->monsterCount; i++) {
            if (ms->slots[i].active != 1) continue;
            if (ms->slots[i].kind == MonsterKind::Burster) return plain;
            if (ms->slots[i].kind == MonsterKind::Dropper) loose++;
        }
    // Walls, and objects that can never move again, for good.
    Reach reach;
    analyseReach(lv, pl, collected, reach);
    int fixed[GRID_SLOTS], fixedCount = 0;  // crystals that never move
    for (int i = 0; i < GRID_SLOTS; i++) {
        const LevelObject* o = lv.grid[i].object;
        if (!o) continue;
        if (upsetsAll(o->kind)) return plain;
        if (o->kind == ObjectKind::CrystalSeed || o->kind == ObjectKind::Crystallizing) loose++;
        if (o->objectClass != ObjectClass::Gem) continue;
        if (!o->isMoving() && !o->frozenUntil && holdsForGood(lv, reach.sealed, i % GRID_COLS, i / GRID_COLS))
            fixed[fixedCount++] = i;
        else loose++;
    }
    const int fromFixed = need - std::min(need, loose);
    if (fromFixed == 0 || fixedCount < fromFixed) return plain;
    // The walk from the player through the fixed crystals it takes is no
    // shorter than the tree that joins them.
    const int start = pl.row * GRID_COLS + pl.col;
    const int n = fixedCount + 1;  // point 0 is the player
    std::vector<int> apart(size_t(n) * n);
    int dist[GRID_SLOTS];
    for (int k = 0; k < fixedCount; k++) {
        walkFrom(reach.sealed, fixed[k], dist);
        apart[size_t(k + 1) * n] = apart[k + 1] = dist[start] >= 0 ? dist[start] : UNREACHED;
        for (int j = 0; j < fixedCount; j++)
            apart[size_t(k + 1) * n + j + 1] = dist[fixed[j]] >= 0 ? dist[fixed[j]] : UNREACHED;
    }
    // With nothing loose, each fixed crystal is also entered from the player
    // or another fixed crystal.
    const long cells = std::min(long(UNREACHED), shortestJoin(apart, n, fromFixed, loose == 0));
    return std::max(plain, first + CELL_STEPS * int(cells - 1));
}
