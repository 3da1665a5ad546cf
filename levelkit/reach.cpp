// Sealed parts of the cave: see reach.h.
#include "levelkit/reach.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/monsters.h"
#include "world/player.h"

namespace {

const int NB_DC[4] = {-1, 1, 0, 0};
const int NB_DR[4] = {0, 0, -1, 1};

bool isGravitySwitch(int k) {
    return k == ObjectKind::GravitySwitch || k == ObjectKind::GravitySwitchFlipped;
}

bool isPistonPart(int k) {
    return k == ObjectKind::Piston || k == ObjectKind::PistonExtending || k == ObjectKind::PistonRetracting ||
           k == ObjectKind::PistonExtended || k == ObjectKind::PistonRod;
}

bool burstProof(int k) { return k == ObjectKind::HardWall || k == ObjectKind::HardWallAlt; }

int mirrorCell(int c) { return (GRID_ROWS - 1 - c / GRID_COLS) * GRID_COLS + c % GRID_COLS; }

// The 3x3 block a Burster dying at `cell` turns into crystals.
template <class F>
void forBurst(int cell, F f) {
    int col = std::min(std::max(cell % GRID_COLS - 1, 1), GRID_COLS - 4);
    int row = std::min(std::max(cell / GRID_COLS - 1, 1), GRID_ROWS - 4);
    for (int r = row; r < row + 3; r++)
        for (int c = col; c < col + 3; c++) f(r * GRID_COLS + c);
}

template <class F>
void forNeighbours(int c, F f) {
    for (int d = 0; d < 4; d++) {
        int nc = c % GRID_COLS + NB_DC[d], nr = c / GRID_COLS + NB_DR[d];
        if (insideGrid(nc, nr)) f(nr * GRID_COLS + nc);
    }
}

// What decides the sealed parts: the cells fixed for good (and which of
// them survive a burst), the bombs, the monsters worth crystals, the pads
// and whether the cave can turn.
struct Layout {
    bool flips = false;
    bool sealed[GRID_SLOTS];
    bool hard[GRID_SLOTS];
    bool brittle[GRID_SLOTS];
    std::vector<int> bombs, bursters, droppers, breakers;
    std::vector<int> fallers, rollers;  // what can break a brittle wall it lands on or rolls into
    // What can strike a seed by landing on it (seeds themselves left out:
    // one only falls once something struck it). Not in the key.
    std::vector<int> strikers;
    std::vector<int> pads;      // pad cell, target cell, ...
    std::vector<int> switches;  // not in the key
    bool anyBrittle = false;
    bool lifts = false;  // a piston can lift what rests on it
    bool pushBlocks = false;
    bool sliders = false;
    std::vector<int32_t> key;

    void read(const Level& lv) {
        flips = false;
        bombs.clear();
        bursters.clear();
        droppers.clear();
        breakers.clear();
        fallers.clear();
        rollers.clear();
        strikers.clear();
        pads.clear();
        switches.clear();
        anyBrittle = lifts = pushBlocks = sliders = false;
        for (int s = 0; s < GRID_SLOTS; s++) {
            const LevelObject* o = lv.grid[s].object;
            // A brittle wall stays shut while nothing can still break it.
            brittle[s] = o && o->kind == ObjectKind::Brittle && !o->triggerTime;
            anyBrittle = anyBrittle || brittle[s];
            sealed[s] = fixedForGood(o) || brittle[s];
            hard[s] = o && burstProof(o->kind);
            if (!o) continue;
            int cls = o->objectClass;
            if (cls == ObjectClass::RoundHeavy || cls == ObjectClass::FlatHeavy || cls == ObjectClass::Gem ||
                o->kind == ObjectKind::CrystalSeed || o->kind == ObjectKind::Crystallizing)
                fallers.push_back(s);
            if (cls == ObjectClass::RoundHeavy || cls == ObjectClass::FlatHeavy || cls == ObjectClass::Gem)
                strikers.push_back(s);
            if (o->kind == ObjectKind::Roller) rollers.push_back(s);
            if (o->kind == ObjectKind::PushBlock) pushBlocks = true;
            if (o->kind == ObjectKind::Slider) sliders = true;
            if (isPistonPart(o->kind)) lifts = true;
            if (isGravitySwitch(o->kind)) {
                flips = true;
                switches.push_back(s);
            }
            if (o->kind == ObjectKind::Bomb) bombs.push_back(s);
            if (o->kind == ObjectKind::Teleporter && insideGrid(o->targetCol, o->targetRow)) {
                pads.push_back(s);
                pads.push_back(o->targetRow * GRID_COLS + o->targetCol);
            }
        }
        // A piston lifts what rests on it, a wall too.
        for (int s = 0; s < GRID_SLOTS; s++) {
            const LevelObject* o = lv.grid[s].object;
            if (!o || !isPistonPart(o->kind)) continue;
            int r = s / GRID_COLS;
            if (r > 0) sealed[s - GRID_COLS] = false;
            if (flips && r < GRID_ROWS - 1) sealed[s + GRID_COLS] = false;
        }
        if (const MonsterSet* ms = lv.monsters)
            for (int i = 0; i < ms->monsterCount; i++) {
                const Monster& m = ms->slots[i];
                if (m.active != 1 || !insideGrid(m.col, m.row)) continue;
                if (m.kind == MonsterKind::Burster) bursters.push_back(m.row * GRID_COLS + m.col);
                if (m.kind == MonsterKind::Dropper) droppers.push_back(m.row * GRID_COLS + m.col);
                if (m.kind == MonsterKind::Breaker) breakers.push_back(m.row * GRID_COLS + m.col);
            }
        // Without brittle walls the fallers decide nothing: leave them out
        // of the key, so that states that differ by them share their parts.
        if (!anyBrittle) {
            fallers.clear();
            rollers.clear();
        }
        makeKey();
    }

    // Objects that can never move again stand like walls.
    void freeze(const bool frozen[]) {
        for (int s = 0; s < GRID_SLOTS; s++)
            if (frozen[s]) {
                sealed[s] = true;
                hard[s] = false;
            }
        auto gone = [&](int c) { return frozen[c]; };
        fallers.erase(std::remove_if(fallers.begin(), fallers.end(), gone), fallers.end());
        strikers.erase(std::remove_if(strikers.begin(), strikers.end(), gone), strikers.end());
        makeKey();
    }

    void makeKey() {
        key.clear();
        key.push_back(flips);
        for (int s = 0; s < GRID_SLOTS; s++)
            if (sealed[s]) key.push_back(s * 2 + hard[s]);
        for (const std::vector<int>* v :
             {&bombs, &bursters, &droppers, &breakers, &fallers, &rollers, &pads}) {
            key.push_back(-1);
            key.insert(key.end(), v->begin(), v->end());
        }
    }
};

// The cave split into parts by the cells nothing can ever clear.
class Parts {
public:
    bool flips = false;
    bool sealed[GRID_SLOTS];
    int part[GRID_SLOTS];  // -1 for a sealed cell
    int partCount = 0;
    int first[GRID_SLOTS + 1];  // cells of part p: cells[first[p] .. first[p + 1])
    int cells[GRID_SLOTS];
    std::vector<std::pair<int, int>> jumps;  // part to part a pad carries objects

    void split(const Layout& lay) {
        std::fill(part, part + GRID_SLOTS, -1);
        partCount = 0;
        int n = 0;
        for (int s = 0; s < GRID_SLOTS; s++) {
            if (sealed[s] || part[s] >= 0) continue;
            first[partCount] = n;
            int qh = n;
            cells[n++] = s;
            part[s] = partCount;
            while (qh < n) {
                forNeighbours(cells[qh++], [&](int c) {
                    if (sealed[c] || part[c] >= 0) return;
                    part[c] = partCount;
                    cells[n++] = c;
                });
            }
            partCount++;
        }
        first[partCount] = n;
        jumps.clear();
        for (size_t i = 0; i + 1 < lay.pads.size(); i += 2) {
            int pad = lay.pads[i], to = part[lay.pads[i + 1]];
            if (to < 0) continue;
            // The object resting on the pad jumps; with the cave turned, the
            // one under it rests on it.
            int r = pad / GRID_COLS;
            if (r > 0 && part[pad - GRID_COLS] >= 0) jumps.push_back({part[pad - GRID_COLS], to});
            if (flips && r < GRID_ROWS - 1 && part[pad + GRID_COLS] >= 0)
                jumps.push_back({part[pad + GRID_COLS], to});
        }
    }

    // Marks the parts an object starting in part p can be carried to.
    void carried(int p, bool in[]) const {
        in[p] = true;
        for (bool more = true; more;) {
            more = false;
            for (const auto& j : jumps)
                if (in[j.first] && !in[j.second]) in[j.second] = more = true;
        }
    }

    // The cells the player or a monster standing at `start` can ever stand
    // on: its part, and when the cave can turn, the mirrored cells and
    // their parts too. One standing in a sealed cell (put there by a turn)
    // can step out into the parts beside it.
    void roams(int start, bool in[]) const {
        std::fill(in, in + GRID_SLOTS, false);
        int todo[GRID_SLOTS], n = 0;
        auto add = [&](int c) {
            if (in[c]) return;
            if (sealed[c]) {
                in[c] = true;
                todo[n++] = c;
                return;
            }
            int p = part[c];
            for (int i = first[p]; i < first[p + 1]; i++) {
                in[cells[i]] = true;
                todo[n++] = cells[i];
            }
        };
        add(start);
        while (n > 0) {
            int c = todo[--n];
            if (sealed[c])
                forNeighbours(c, [&](int nb) {
                    if (!sealed[nb]) add(nb);
                });
            if (flips) add(mirrorCell(c));
        }
    }

    // Opens the brittle walls that something in the cave can still land on
    // (from below too, once the cave has turned) or roll into.
    bool breakBrittle(const Layout& lay) {
        if (lay.fallers.empty() && lay.rollers.empty()) return false;
        bool falls[GRID_SLOTS] = {}, rolls[GRID_SLOTS] = {};
        for (int f : lay.fallers)
            if (part[f] >= 0 && !falls[part[f]]) carried(part[f], falls);
        for (int f : lay.rollers)
            if (part[f] >= 0 && !rolls[part[f]]) carried(part[f], rolls);
        // Crystals still to come fall too.
        bool in[GRID_SLOTS];
        for (const std::vector<int>* v : {&lay.droppers, &lay.bursters})
            for (int m : *v) {
                roams(m, in);
                for (int c = 0; c < GRID_SLOTS; c++)
                    if (in[c] && part[c] >= 0 && !falls[part[c]]) carried(part[c], falls);
            }
        bool opened = false;
        for (int s = 0; s < GRID_SLOTS; s++) {
            if (!sealed[s] || !lay.brittle[s]) continue;
            const int col = s % GRID_COLS, row = s / GRID_COLS;
            auto holds = [&](int c, int r, const bool* set) {
                return insideGrid(c, r) && part[r * GRID_COLS + c] >= 0 && set[part[r * GRID_COLS + c]];
            };
            if (holds(col, row - 1, falls) || (flips && holds(col, row + 1, falls)) ||
                holds(col - 1, row, rolls) || holds(col + 1, row, rolls)) {
                sealed[s] = false;
                opened = true;
            }
        }
        return opened;
    }

    // Each blast and each Burster's burst opens walls beside the part its
    // bomb or Burster can get to, and each may open the way for the next:
    // one round per bomb and monster covers every order they can go off in.
    // A Dropper turned into a wall leaves its crystal in the wall's place.
    void settle(const Layout& lay) {
        flips = lay.flips;
        std::copy(lay.sealed, lay.sealed + GRID_SLOTS, sealed);
        split(lay);
        const size_t rounds =
            lay.bombs.size() + lay.bursters.size() + lay.droppers.size() + lay.breakers.size();
        bool in[GRID_SLOTS];
        for (size_t round = 0;; round++) {
            // What a faller or a Roller breaks costs nothing: all of it
            // between two blasts or deaths.
            while (breakBrittle(lay)) split(lay);
            if (round == rounds) break;
            bool open[GRID_SLOTS] = {};
            bool bombParts[GRID_SLOTS] = {};
            for (int b : lay.bombs)
                if (part[b] >= 0 && !bombParts[part[b]]) carried(part[b], bombParts);
            for (int s = 0; s < GRID_SLOTS; s++)
                if (!sealed[s] && bombParts[part[s]]) forNeighbours(s, [&](int n) { open[n] = sealed[n]; });
            for (int m : lay.droppers) {
                roams(m, in);
                for (int c = 0; c < GRID_SLOTS; c++)
                    if (in[c] && sealed[c]) open[c] = true;
            }
            for (int m : lay.bursters) {
                roams(m, in);
                for (int c = 0; c < GRID_SLOTS; c++)
                    if (in[c]) forBurst(c, [&](int t) { open[t] = open[t] || (sealed[t] && !lay.hard[t]); });
            }
            // A Breaker breaks the brittle walls beside the cell it dies in.
            for (int m : lay.breakers) {
                roams(m, in);
                for (int c = 0; c < GRID_SLOTS; c++)
                    if (in[c])
                        forNeighbours(c, [&](int n) { open[n] = open[n] || (sealed[n] && lay.brittle[n]); });
            }
            bool opened = false;
            for (int s = 0; s < GRID_SLOTS; s++)
                if (open[s]) {
                    sealed[s] = false;
                    opened = true;
                }
            if (!opened) break;
            split(lay);
        }
    }
};

// Settled parts are the same for most states of a level: each thread keeps
// the last few it worked out.
struct PartsCache {
    static constexpr int SIZE = 64;
    std::vector<int32_t> keys[SIZE];
    std::unique_ptr<Parts> parts[SIZE];

    const Parts& get(const Layout& lay) {
        uint64_t h = 1469598103934665603ULL;
        for (int32_t v : lay.key) h = (h ^ uint32_t(v)) * 1099511628211ULL;
        int slot = int((h ^ (h >> 29)) % SIZE);
        if (!parts[slot] || keys[slot] != lay.key) {
            if (!parts[slot]) parts[slot].reset(new Parts());
            parts[slot]->settle(lay);
            keys[slot] = lay.key;
        }
        return *parts[slot];
    }
};

// Cells where a blast, a Burster's burst or a Breaker may still take or
// change what stands there.
void cellsHit(const Layout& lay, const Parts& parts, bool hit[]) {
    std::fill(hit, hit + GRID_SLOTS, false);
    bool bombParts[GRID_SLOTS] = {};
    for (int b : lay.bombs)
        if (parts.part[b] >= 0 && !bombParts[parts.part[b]]) parts.carried(parts.part[b], bombParts);
    for (int s = 0; s < GRID_SLOTS; s++)
        if (parts.part[s] >= 0 && bombParts[parts.part[s]]) {
            hit[s] = true;
            forNeighbours(s, [&](int n) { hit[n] = true; });
        }
    bool in[GRID_SLOTS];
    for (int m : lay.bursters) {
        parts.roams(m, in);
        for (int c = 0; c < GRID_SLOTS; c++)
            if (in[c]) forBurst(c, [&](int t) { hit[t] = true; });
    }
    for (int m : lay.breakers) {
        parts.roams(m, in);
        for (int c = 0; c < GRID_SLOTS; c++)
            if (in[c]) forNeighbours(c, [&](int n) { hit[n] = true; });
    }
}

// Only the player (bumping into it) or a blast sets a gravity switch off: a
// cave whose switches neither can still reach never turns.
bool canTurn(const Level& lv, const Layout& lay, const Parts& parts, const Player& pl) {
    if (!insideGrid(pl.col, pl.row)) return true;
    bool in[GRID_SLOTS], hit[GRID_SLOTS];
    parts.roams(pl.row * GRID_COLS + pl.col, in);
    cellsHit(lay, parts, hit);
    for (int s : lay.switches) {
        bool yes = lv.grid[s].object->triggerTime != 0 || hit[s];
        forNeighbours(s, [&](int n) { yes = yes || in[n]; });
        if (yes) return true;
    }
    return false;
}

// Objects that can never move or change again: a rock at rest on something
// that stays, which no push or roll can move sideways; a seed or a brittle
// wall under such a rock, since nothing can land on it; none of them where
// a blast, a burst or a Breaker reaches. Each holds while all the others
// hold, so none of them can ever be the first to move: the largest such set
// is taken. In a cave that turns, nothing is frozen.
bool findFrozen(const Level& lv, const Layout& lay, const Parts& parts, bool frozen[]) {
    std::fill(frozen, frozen + GRID_SLOTS, false);
    if (lay.flips) return false;
    int cand[GRID_SLOTS], n = 0;
    for (int s = 0; s < GRID_SLOTS; s++) {
        const LevelObject* o = lv.grid[s].object;
        if (!o || parts.sealed[s] || o->isMoving() || o->triggerTime || o->frozenUntil) continue;
        // A Roller breaks a brittle wall from the side.
        if (o->kind == ObjectKind::Rock || o->kind == ObjectKind::CrystalSeed ||
            (o->kind == ObjectKind::Brittle && lay.rollers.empty()))
            cand[n++] = s;
    }
    if (n == 0) return false;
    if (!lay.bombs.empty() || !lay.bursters.empty() || !lay.breakers.empty()) {
        bool hit[GRID_SLOTS];
        cellsHit(lay, parts, hit);
        n = int(std::remove_if(cand, cand + n, [&](int s) { return hit[s]; }) - cand);
    }
    for (int i = 0; i < n; i++) frozen[cand[i]] = true;
    auto blocked = [&](int col, int row) {
        if (!insideGrid(col, row)) return true;
        const int c = row * GRID_COLS + col;
        return parts.sealed[c] || frozen[c];
    };
    for (bool changed = true; changed && n > 0;) {
        changed = false;
        int kept = 0;
        for (int i = 0; i < n; i++) {
            const int s = cand[i], col = s % GRID_COLS, row = s / GRID_COLS;
            bool stays;
            if (lv.grid[s].object->kind == ObjectKind::Rock) {
                stays = blocked(col, row + 1);
                // Off a rock it may roll into a free side; it is pushed
                // into a free side from the other.
                const bool onRock = row + 1 < GRID_ROWS && frozen[s + GRID_COLS] &&
                                    lv.grid[s + GRID_COLS].object->kind == ObjectKind::Rock;
                for (int d : {-1, 1})
                    if (!blocked(col + d, row) && (onRock || !blocked(col - d, row))) stays = false;
            } else {
                stays = blocked(col, row - 1);
            }
            if (stays) {
                cand[kept++] = s;
            } else {
                frozen[s] = false;
                changed = true;
            }
        }
        n = kept;
    }
    return n > 0;
}

// Which seeds something can still land on, by gravity. A rock, a crystal or
// a bomb only ever falls, rolls or is pushed sideways, never up (a pad's
// jump aside), and only goes sideways over something that holds it up: a
// wall, soil or a block (then only pushed, by a player standing on the other
// side) or a faller it may also roll off. Over a shaft walled on both sides
// that holds up only once it is full to the top, so many fallers must be
// able to come there first. A brittle wall stays shut unless something can
// land on it or blast it. A seed struck turns into a crystal that falls in
// turn. And a rock that ends in one seed's shaft strikes no other: when no
// faller can strike two seeds, the seeds struck are at most as many as the
// fallers can be shared out over. Every doubt counts.
class Gravity {
public:
    // Not to be used where something lifts (pistons), crystals appear out of
    // monsters or the cave turns: the part test stands there.
    static bool applies(const Layout& lay) {
        return !lay.flips && !lay.lifts && lay.droppers.empty() && lay.bursters.empty();
    }

    // `struck` comes in with the seeds a blast can strike and goes out with
    // every seed something can strike. Returns how many of them can be
    // struck in one game at most.
    int run(const Level& lv, const Layout& lay, const Parts& parts, bool struck[]) {
        lv_ = &lv;
        lay_ = &lay;
        sources_.clear();
        int seeds = 0;
        for (int s : lay.strikers) sources_.push_back({s, true});
        for (int s = 0; s < GRID_SLOTS; s++) {
            const LevelObject* o = lv.grid[s].object;
            if (!o || parts.sealed[s]) continue;
            if (o->kind == ObjectKind::CrystalSeed) {
                sources_.push_back({s, false});
                seeds += !struck[s];
            } else if (o->kind == ObjectKind::Crystallizing) {
                sources_.push_back({s, true});
            }
        }
        // Seeds a blast can strike need nothing to land on them.
        if (seeds == 0) return GRID_SLOTS;
        const std::vector<bool> blasted(struck, struck + GRID_SLOTS);
        sealed_ = parts.sealed;
        // Blocks go anywhere in their part, monsters anywhere they roam.
        std::fill(always_, always_ + GRID_SLOTS, false);
        if (lay.pushBlocks || (lv.monsters && lv.monsters->monsterCount > 0)) {
            bool in[GRID_SLOTS], parted[GRID_SLOTS] = {};
            for (int s = 0; s < GRID_SLOTS; s++) {
                const LevelObject* o = lv.grid[s].object;
                if (o && o->kind == ObjectKind::PushBlock && parts.part[s] >= 0 && !parted[parts.part[s]])
                    parts.carried(parts.part[s], parted);
            }
            if (const MonsterSet* ms = lv.monsters)
                for (int i = 0; i < ms->monsterCount; i++) {
                    const Monster& m = ms->slots[i];
                    if (m.active != 1 || !insideGrid(m.col, m.row)) continue;
                    parts.roams(m.row * GRID_COLS + m.col, in);
                    for (int c = 0; c < GRID_SLOTS; c++) always_[c] = always_[c] || in[c];
                }
            for (int c = 0; c < GRID_SLOTS; c++)
                always_[c] = always_[c] || (parts.part[c] >= 0 && parted[parts.part[c]]);
        }
        findShafts();
        // Each source's reach grows from where it stands, every move held
        // up by what the others' reach so far allows, until nothing grows:
        // whatever happens in the game happens inside these reaches.
        reach_.assign(sources_.size(), Cells());
        fell_.assign(sources_.size(), Cells());
        for (size_t i = 0; i < sources_.size(); i++) reach_[i][size_t(sources_[i].cell)] = true;
        const bool breaksAnyway = !lay.rollers.empty() || !lay.bombs.empty() || !lay.breakers.empty();
        for (bool grew = true; grew;) {
            grew = false;
            // A brittle wall stays shut until something can land on it (or
            // blast it, or roll into it).
            Cells landsIn;
            for (const Cells& f : fell_) landsIn |= f;
            std::copy(sealed_, sealed_ + GRID_SLOTS, wall_);
            for (int s = GRID_COLS; s < GRID_SLOTS; s++) {
                const LevelObject* o = lv.grid[s].object;
                if (!wall_[s] && o && o->kind == ObjectKind::Brittle && !o->triggerTime && !breaksAnyway &&
                    !landsIn[size_t(s - GRID_COLS)])
                    wall_[s] = true;
            }
            countComers();
            for (size_t i = 0; i < sources_.size(); i++) {
                Cells reached, fell;
                current_ = i;
                flood(sources_[i].cell, reached, fell);
                if (reached != reach_[i] || fell != fell_[i]) {
                    reach_[i] = reached;
                    fell_[i] = fell;
                    grew = true;
                }
            }
        }
        // What each source strikes, held up as it must be, and whether it
        // could strike on after one of them.
        strikes_.assign(sources_.size(), {});
        std::vector<bool> reused(sources_.size(), false);
        bool chains = false;
        for (size_t i = 0; i < sources_.size(); i++) {
            strikes_[i] = seedsUnder(fell_[i]);
            chains = chains || (!sources_[i].active && !strikes_[i].empty());
        }
        countComers();
        for (size_t i = 0; i < sources_.size() && !chains; i++) {
            if (strikes_[i].size() < 2) continue;
            Cells reached, fell;
            current_ = i;
            for (size_t j : strikes_[i]) {
                flood(sources_[j].cell - GRID_COLS, reached, fell);
                for (size_t k : seedsUnder(fell)) reused[i] = reused[i] || k != j;
            }
        }
        // Struck seeds strike on.
        std::vector<bool> on(sources_.size());
        std::vector<size_t> todo;
        for (size_t i = 0; i < sources_.size(); i++)
            if (sources_[i].active || struck[sources_[i].cell]) {
                on[i] = true;
                todo.push_back(i);
            }
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            for (size_t j : strikes_[i])
                if (!on[j]) {
                    on[j] = true;
                    struck[sources_[j].cell] = true;
                    todo.push_back(j);
                }
        }
        if (chains) return GRID_SLOTS;
        // Fallers that strike one seed each, shared out over the seeds; a
        // seed a blast strikes needs none.
        int most = 0;
        match_.assign(sources_.size(), -1);
        for (size_t j = 0; j < sources_.size(); j++) {
            if (sources_[j].active || !struck[sources_[j].cell]) continue;
            // A faller that may strike several takes every seed it reaches.
            bool free = blasted[size_t(sources_[j].cell)];
            for (size_t i = 0; i < sources_.size(); i++)
                if (reused[i] && std::find(strikes_[i].begin(), strikes_[i].end(), j) != strikes_[i].end())
                    free = true;
            seen_.assign(sources_.size(), false);
            if (free || share(j)) most++;
        }
        return most;
    }

private:
    using Cells = std::bitset<GRID_SLOTS>;
    struct Source {
        int cell;
        bool active;  // falls now (a seed only once struck)
    };

    // Seeds (by source number) that something falling into these cells
    // lands on.
    std::vector<size_t> seedsUnder(const Cells& fell) const {
        std::vector<size_t> out;
        for (size_t j = 0; j < sources_.size(); j++) {
            const int s = sources_[j].cell;
            if (!sources_[j].active && s >= GRID_COLS && fell[size_t(s - GRID_COLS)]) out.push_back(j);
        }
        return out;
    }

    // Finds a faller for seed j, moving others along (augmenting paths).
    bool share(size_t j) {
        for (size_t i = 0; i < sources_.size(); i++) {
            if (seen_[i] || !sources_[i].active ||
                std::find(strikes_[i].begin(), strikes_[i].end(), j) == strikes_[i].end())
                continue;
            seen_[i] = true;
            if (match_[i] < 0 || share(size_t(match_[i]))) {
                match_[i] = int(j);
                return true;
            }
        }
        return false;
    }

    bool walled(int col, int row) const { return !insideGrid(col, row) || wall_[row * GRID_COLS + col]; }

    // For each cell, the open cells walled on both sides for good from it
    // down (`shaft_`), and how many of them hold something now (`filled_`):
    // fallers only come into such a shaft from its top.
    void findShafts() {
        for (int row = GRID_ROWS - 1; row >= 0; row--)
            for (int col = 0; col < GRID_COLS; col++) {
                const int c = row * GRID_COLS + col;
                shaft_[c] = filled_[c] = 0;
                auto shut = [&](int x) { return x < 0 || x >= GRID_COLS || sealed_[row * GRID_COLS + x]; };
                if (sealed_[c] || !shut(col - 1) || !shut(col + 1)) continue;
                const bool below = row + 1 < GRID_ROWS && shaft_[c + GRID_COLS] > 0;
                shaft_[c] = 1 + (below ? shaft_[c + GRID_COLS] : 0);
                filled_[c] = (lv_->grid[c].object ? 1 : 0) + (below ? filled_[c + GRID_COLS] : 0);
            }
    }

    // Whether source j stands in the shaft that starts at h.
    bool inShaft(size_t j, int h) const {
        const int s = sources_[j].cell, top = h / GRID_COLS;
        return shaft_[h] > 0 && s % GRID_COLS == h % GRID_COLS && s / GRID_COLS >= top &&
               s / GRID_COLS < top + shaft_[h];
    }

    // For each cell, the fallers whose reach so far takes it in and that do
    // not stand in its shaft already.
    void countComers() {
        std::fill(comers_, comers_ + GRID_SLOTS, 0);
        for (size_t j = 0; j < sources_.size(); j++)
            for (int h = 0; h < GRID_SLOTS; h++)
                if (reach_[j][size_t(h)] && !inShaft(j, h)) comers_[h]++;
    }

    // Those other than the source being flooded.
    int comers(int h) const {
        return comers_[h] - (reach_[current_][size_t(h)] && !inShaft(current_, h) ? 1 : 0);
    }

    // What may hold the source being flooded up in cell h: something to be
    // pushed over, and a faller it may roll off.
    void held(int h, bool& push, bool& roll) const {
        push = roll = false;
        if (wall_[h]) {
            push = true;
            return;
        }
        const LevelObject* o = lv_->grid[h].object;
        if (o && h == sources_[current_].cell) o = nullptr;
        const bool falls =
            o && (o->objectClass == ObjectClass::RoundHeavy || o->objectClass == ObjectClass::Gem ||
                  o->objectClass == ObjectClass::FlatHeavy);
        const int others = comers(h);
        roll = others > 0 || falls;
        // What lies fixed in h holds by itself; a faller only on a full shaft.
        // (A pad may drop fallers into a shaft below its top.)
        push =
            always_[h] || (o && !falls) ||
            (shaft_[h] > 0 && lay_->pads.empty() ? filled_[h] + others >= shaft_[h] : (falls || others > 0));
    }

    // The cells a faller starting at `from` can come to; `fell`: those it
    // can come to by falling.
    void flood(int from, Cells& reached, Cells& fell) {
        reached.reset();
        fell.reset();
        const LevelObject* self = lv_->grid[sources_[current_].cell].object;
        const bool gem = !self || self->objectClass == ObjectClass::Gem ||
                         self->kind == ObjectKind::CrystalSeed || self->kind == ObjectKind::Crystallizing;
        const bool rolls = self && self->kind == ObjectKind::Roller;
        if (from == sources_[current_].cell && self && self->dy > 0) fell[size_t(from)] = true;
        int queue[GRID_SLOTS], n = 0;
        reached[size_t(from)] = true;
        queue[n++] = from;
        auto visit = [&](int c) {
            if (wall_[c] || reached[size_t(c)]) return;
            reached[size_t(c)] = true;
            queue[n++] = c;
        };
        for (int qh = 0; qh < n; qh++) {
            const int c = queue[qh], col = c % GRID_COLS, row = c / GRID_COLS;
            if (row + 1 < GRID_ROWS) {
                const int b = c + GRID_COLS;
                if (!wall_[b]) {
                    fell[size_t(b)] = true;
                    visit(b);
                }
                const LevelObject* pad = lv_->grid[b].object;
                if (pad && pad->kind == ObjectKind::Teleporter && insideGrid(pad->targetCol, pad->targetRow))
                    visit(pad->targetRow * GRID_COLS + pad->targetCol);
            }
            for (int d : {-1, 1}) {
                if (walled(col + d, row)) continue;
                if (!rolls && !lay_->sliders) {
                    // Pushed from the other side, or rolled off a faller
                    // into a drop.
                    bool push = true, roll = true;
                    if (row + 1 >= GRID_ROWS || wall_[c + GRID_COLS]) roll = false;
                    else held(c + GRID_COLS, push, roll);
                    push = push && !gem && !walled(col - d, row);
                    roll = roll && !walled(col + d, row + 1);
                    if (!push && !roll) continue;
                }
                visit(c + d);
            }
        }
    }

    const Level* lv_ = nullptr;
    const Layout* lay_ = nullptr;
    std::vector<Source> sources_;
    std::vector<Cells> reach_, fell_;
    const bool* sealed_ = nullptr;
    std::vector<std::vector<size_t>> strikes_;
    std::vector<int> match_;
    std::vector<bool> seen_;
    size_t current_ = 0;
    bool wall_[GRID_SLOTS];
    bool always_[GRID_SLOTS];
    int shaft_[GRID_SLOTS];
    int comers_[GRID_SLOTS];
    int filled_[GRID_SLOTS];
};

// The gravity test depends on where every object is, not on the player:
// states that differ by the player's walk share it. Each thread keeps the
// last few.
class GravityCache {
public:
    int run(const Level& lv, const Layout& lay, const Parts& parts, bool struck[]) {
        key_.assign(lay.key.begin(), lay.key.end());
        key_.push_back(-2);
        for (int s = 0; s < GRID_SLOTS; s++) {
            const LevelObject* o = lv.grid[s].object;
            if (o) key_.push_back(s * 2048 + (o->kind & 511) * 4 + (o->dy > 0) * 2 + (o->triggerTime != 0));
        }
        key_.push_back(-3);
        if (const MonsterSet* ms = lv.monsters)
            for (int i = 0; i < ms->monsterCount; i++)
                if (ms->slots[i].active == 1) key_.push_back(ms->slots[i].row * GRID_COLS + ms->slots[i].col);
        key_.push_back(-4);
        for (int s = 0; s < GRID_SLOTS; s++)
            if (struck[s]) key_.push_back(s);
        uint64_t h = 1469598103934665603ULL;
        for (int32_t v : key_) h = (h ^ uint32_t(v)) * 1099511628211ULL;
        Entry& e = entries_[(h ^ (h >> 29)) % SIZE];
        if (e.key != key_) {
            e.most = gravity_.run(lv, lay, parts, struck);
            e.struck.reset();
            for (int s = 0; s < GRID_SLOTS; s++) e.struck[size_t(s)] = struck[s];
            e.key = key_;
        }
        for (int s = 0; s < GRID_SLOTS; s++) struck[s] = e.struck[size_t(s)];
        return e.most;
    }

private:
    static constexpr int SIZE = 64;
    struct Entry {
        std::vector<int32_t> key;
        std::bitset<GRID_SLOTS> struck;
        int most = 0;
    };
    Entry entries_[SIZE];
    std::vector<int32_t> key_;
    Gravity gravity_;
};

}  // namespace

// A fixed object that only a blast (or, for the softer walls, a Burster)
// can ever take away. Everything that falls, rolls, is dug, pushed, breaks,
// dissolves, crystallizes, lifts or runs a timer can change.
bool fixedForGood(const LevelObject* o) {
    if (!o || o->objectClass != ObjectClass::Fixed || o->triggerTime) return false;
    switch (o->kind) {
    case ObjectKind::Crumbling:
    case ObjectKind::CrystalSeed:
    case ObjectKind::Crystallizing:
    case ObjectKind::Shattering:
    case ObjectKind::Vanishing:
    case ObjectKind::Brittle:
    case ObjectKind::PushBlock:
    case ObjectKind::Dissolvable: return false;
    default: return !isPistonPart(o->kind);
    }
}

void analyseReach(const Level& lv, const Player& pl, int collected, Reach& out) {
    thread_local Layout lay;
    thread_local PartsCache cache;
    thread_local GravityCache gravity;
    lay.read(lv);
    const Parts* settled = &cache.get(lay);
    if (lay.flips && !canTurn(lv, lay, *settled, pl)) {
        lay.flips = false;
        lay.makeKey();
        settled = &cache.get(lay);
    }
    bool frozen[GRID_SLOTS];
    if (findFrozen(lv, lay, *settled, frozen)) {
        lay.freeze(frozen);
        settled = &cache.get(lay);
    }
    const Parts& parts = *settled;

    std::copy(parts.sealed, parts.sealed + GRID_SLOTS, out.sealed);
    std::fill(out.usable, out.usable + GRID_SLOTS, false);
    out.available = collected;
    out.lying = 0;
    // Parts from which an object can be carried to where the player roams
    // (all of them when the player stands nowhere to reason from).
    const bool inside = insideGrid(pl.col, pl.row);
    bool good[GRID_SLOTS];
    std::fill(good, good + GRID_SLOTS, !inside);
    bool in[GRID_SLOTS];
    if (inside) {
        parts.roams(pl.row * GRID_COLS + pl.col, in);
        for (int c = 0; c < GRID_SLOTS; c++)
            if (in[c] && parts.part[c] >= 0) good[parts.part[c]] = true;
        for (bool more = true; more;) {
            more = false;
            for (const auto& j : parts.jumps)
                if (good[j.second] && !good[j.first]) good[j.first] = more = true;
        }
    }
    auto goodCell = [&](int c) { return parts.part[c] >= 0 && good[parts.part[c]]; };
    // A seed only turns into a crystal when something lands on it or a
    // blast beside it strikes it: one that nothing can still fall onto (or
    // blast) is no crystal to be had. A cave that can turn keeps every seed.
    bool struck[GRID_SLOTS];
    std::fill(struck, struck + GRID_SLOTS, lay.flips);
    int seedsAtMost = GRID_SLOTS;
    if (!lay.flips) {
        bool falls[GRID_SLOTS] = {}, blasts[GRID_SLOTS] = {};
        const bool byGravity = Gravity::applies(lay);
        if (!byGravity)
            for (int f : lay.strikers)
                if (parts.part[f] >= 0 && !falls[parts.part[f]]) parts.carried(parts.part[f], falls);
        for (const std::vector<int>* v : {&lay.droppers, &lay.bursters})
            for (int m : *v) {
                parts.roams(m, in);
                for (int c = 0; c < GRID_SLOTS; c++)
                    if (in[c] && parts.part[c] >= 0 && !falls[parts.part[c]])
                        parts.carried(parts.part[c], falls);
            }
        for (int b : lay.bombs)
            if (parts.part[b] >= 0 && !blasts[parts.part[b]]) parts.carried(parts.part[b], blasts);
        bool unblasted = false;  // a seed only a faller can strike
        for (int s = 0; s < GRID_SLOTS; s++) {
            const LevelObject* o = lv.grid[s].object;
            if (!o || o->kind != ObjectKind::CrystalSeed) continue;
            bool yes = s >= GRID_COLS && parts.part[s - GRID_COLS] >= 0 && falls[parts.part[s - GRID_COLS]];
            forNeighbours(s, [&](int n) { yes = yes || (parts.part[n] >= 0 && blasts[parts.part[n]]); });
            struck[s] = yes;
            unblasted = unblasted || (!yes && !parts.sealed[s]);
        }
        if (byGravity && unblasted) seedsAtMost = gravity.run(lv, lay, parts, struck);
    }
    for (int s = 0; s < GRID_SLOTS; s++) {
        const LevelObject* o = lv.grid[s].object;
        if (!o || !goodCell(s)) continue;
        if (o->objectClass == ObjectClass::Gem) {
            out.usable[s] = true;
            out.lying++;
            out.available++;
        } else if (o->kind == ObjectKind::Crystallizing) {
            out.usable[s] = true;
            out.available++;
        } else if (o->kind == ObjectKind::CrystalSeed && struck[s]) {
            out.usable[s] = true;
            if (seedsAtMost-- > 0) out.available++;
        }
    }
    // A monster's crystals appear where it dies (a Burster's in the block
    // around it): they count when some of them can reach the player.
    for (int m : lay.droppers) {
        parts.roams(m, in);
        for (int c = 0; c < GRID_SLOTS; c++)
            if (in[c] && goodCell(c)) {
                out.available += 1;
                break;
            }
    }
    for (int m : lay.bursters) {
        parts.roams(m, in);
        bool counted = false;
        for (int c = 0; c < GRID_SLOTS && !counted; c++)
            if (in[c]) forBurst(c, [&](int t) { counted = counted || goodCell(t); });
        if (counted) out.available += 9;
    }
}
