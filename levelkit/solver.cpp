// The solver: a best-first search over the player's choices, played on the
// real simulation so that every answer is a key script the game completes.
//
// A state is the world when the player is about to read the keys. From it
// the search tries:
//  - one cell in each direction (20 steps of that key), which also digs,
//    collects, pushes or pokes;
//  - while anything moves or a timer runs: wait 10 steps, and wait until
//    everything has come to rest;
//  - while the world is at rest: walk the shortest path over free cells to
//    every cell next to something to dig, collect, push or poke, and do it.
//    Plain steps into free cells that leave the world at rest are then left
//    out, since those walks cover them.
// States are merged by a hash of what decides the future (timers relative
// to the clock; animation frames and facing left out), and a state with
// fewer crystals left than the target still needs is dropped. The search of
// a single thread puts states that bring the player somewhere new (for the
// crystals collected and to be had) before all others.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/gamestate.h"
#include "levelkit/bound.h"
#include "levelkit/levelkit.h"
#include "levelkit/reach.h"
#include "levelkit/statepack.h"
#include "levelkit/probe.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"
#include "world/tick.h"
#include "world/worldstate.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

constexpr int CELL_STEPS = CELL_SIZE / moveSpeed;  // steps to walk one cell
constexpr int WAIT_STEPS = 10;
constexpr int MAX_THREADS = 256;
constexpr int REST_LIMIT = 1500;   // longest wait for the world to come to rest
constexpr int EVENT_LIMIT = 1000;  // longest wait for a monster to set something off
constexpr int RUN_LIMIT = 18;      // cells of one run (a row is 20 wide)
const uint8_t DIR_KEYS[4] = {PLAY_LEFT, PLAY_RIGHT, PLAY_UP, PLAY_DOWN};
const int DIR_DC[4] = {-1, 1, 0, 0};
const int DIR_DR[4] = {0, 0, -1, 1};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GD_SANITIZED 1
#endif
#endif

// What the process holds in memory now (its resident set), 0 where that
// cannot be known. Under the sanitizers the figure is mostly their shadow
// memory, so there the search's own count stands alone.
size_t residentBytes() {
#if defined(GD_SANITIZED)
    return 0;
#else
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const bool ok = std::fscanf(f, "%lu %lu", &size, &resident) == 2;
    std::fclose(f);
    return ok ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
#endif
}

// Hands memory a search gave up back to the system, so the resident set
// shows what the searches still hold.
void returnFreedMemory() {
#if defined(__GLIBC__) && !defined(GD_SANITIZED)
    malloc_trim(0);
#endif
}

// ---- one playable world ----

// The level played headlessly. A state travels between worlds as bytes in
// which grid references are pool indices (a WorldState), so it restores into
// any world loaded from the same level.
class Sim {
public:
    Sim() = default;
    ~Sim() { endPlay(&s_); }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    int load(const std::string& path) { return beginPlay(&s_, path.c_str()); }
    void step(uint8_t keys) {
        playStep(&s_, keys);
        steps_++;
    }
    long stepsRun() const { return steps_; }
    // A step of only the player and the monsters, for a world whose objects
    // are all at rest with no mover on a cell that matters to them (see
    // inertCell): their step would change nothing then. The step's events
    // and the pictures' frames are left out.
    void leanStep(uint8_t keys) {
        Level& lv = *s_.level;
        StepKeys k;
        k.held = keys;
        s_.events.clear();
        lv.lastStepTime += STEP_MS;
        lv.events = &s_.events;
        if (lv.monsters) lv.monsters->stepMonsters(lv);
        if (s_.player) s_.player->stepPlayer(lv, k);
        lv.events = nullptr;
        s_.step++;
        leanSteps_++;
    }
    // What the world steps cost so far, a lean step as a fraction of one.
    long cost() const { return steps_ + leanSteps_ / 4; }
    // Whether the player and every live monster stand on cells marked inert.
    bool moversOn(const bool* inert) const {
        const Player& p = *s_.player;
        if (!insideGrid(p.col, p.row) || !inert[p.row * GRID_COLS + p.col]) return false;
        if (const MonsterSet* ms = s_.level->monsters)
            for (int i = 0; i < ms->monsterCount; i++) {
                const Monster& m = ms->slots[i];
                if (m.active == 1 && (!insideGrid(m.col, m.row) || !inert[m.row * GRID_COLS + m.col]))
                    return false;
            }
        return true;
    }
    bool dead() const { return s_.player->dead != 0; }
    bool completed() const { return s_.state.crystalsCollected >= s_.level->crystalTarget; }
    int crystals() const { return s_.state.crystalsCollected; }
    int32_t now() const { return s_.level->lastStepTime; }
    int target() const { return s_.level->crystalTarget; }
    const Level& level() const { return *s_.level; }
    const Player& player() const { return *s_.player; }
    std::string title() const { return s_.level->title; }

    static size_t stateBytes() { return sizeof(WorldState); }

    // Walks the player `cells` cells to (col, row), the last of them in
    // direction d, without stepping the world: the player ends as a real
    // walk leaves it (on the target cell, as far short of it as it was of
    // the cell it came from, or one step at least, facing on), and the
    // clock runs on by the walk's steps. Only for a world at rest that the
    // walk cannot disturb (see inertCell); nothing else changes then.
    // The state hash with the player standing still on `cell` instead,
    // marked apart from any real state.
    uint64_t hashWithPlayerAt(int cell) {
        Player& p = *s_.player;
        const Player keep = p;
        p.x = cell % GRID_COLS * CELL_SIZE;
        p.y = cell / GRID_COLS * CELL_SIZE;
        p.dx = p.dy = 0;
        uint64_t h = hashWorldState(*s_.level);
        p = keep;
        hashMix(h, 0x636f7272616cLL);
        return h;
    }

    void walkDirectly(int col, int row, int d, int cells) {
        static const int32_t FACING[4] = {Facing::Left, Facing::Right, Facing::Up, Facing::Down};
        Player& p = *s_.player;
        int lag = p.dx   ? std::abs(p.col * CELL_SIZE - p.x) / moveSpeed
                  : p.dy ? std::abs(p.row * CELL_SIZE - p.y) / moveSpeed
                         : 0;
        lag = std::max(lag, 1);
        p.col = col;
        p.row = row;
        p.dx = DIR_DC[d] * moveSpeed;
        p.dy = DIR_DR[d] * moveSpeed;
        p.x = col * CELL_SIZE - lag * p.dx;
        p.y = row * CELL_SIZE - lag * p.dy;
        p.facing = FACING[d];
        s_.level->lastStepTime += cells * CELL_STEPS * STEP_MS;
        s_.step += cells * CELL_STEPS;
    }

    // States are kept as bytes (packed against the starting world); the
    // buffer holds one WorldState, frames forgotten.
    void save(Bytes& out) const {
        out.resize(stateBytes());
        WorldState* w = reinterpret_cast<WorldState*>(out.data());
        saveWorldState(*s_.level, w);
        w->forgetPictures();
    }

    void restore(const Bytes& in) {
        restoreWorldState(*s_.level, *reinterpret_cast<const WorldState*>(in.data()));
    }

    const GridSlot& slot(int c, int r) const { return s_.level->grid[r * GRID_COLS + c]; }
    bool monsterAt(int c, int r) const { return s_.level->monsters && s_.level->monsters->monsterAt(c, r); }
    // A live monster that can still move: one boxed in by objects on all
    // four sides, standing still with no last move, stays as it is while
    // the grid stays as it is, so a world at rest around it is at rest.
    bool movingMonsters() const {
        const MonsterSet* ms = s_.level->monsters;
        if (!ms) return false;
        static const int NB[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int i = 0; i < ms->monsterCount; i++) {
            const Monster& m = ms->slots[i];
            if (m.active != 1) continue;
            if (m.dx || m.dy || m.lastDx || m.lastDy) return true;
            for (const auto& d : NB)
                if (isFree(*s_.level, m.col + d[0], m.row + d[1])) return true;
        }
        return false;
    }
    bool liveMonsters() const {
        const MonsterSet* ms = s_.level->monsters;
        if (!ms) return false;
        for (int i = 0; i < ms->monsterCount; i++)
            if (ms->slots[i].active == 1) return true;
        return false;
    }

private:
    PlaySession s_;
    long steps_ = 0;
    long leanSteps_ = 0;
};

// ---- what the search looks at ----

uint64_t stateHash(const Sim& w) { return hashWorldState(w.level()); }

// No object moves and no timer runs.
bool objectsAtRest(const Sim& w) {
    for (const GridSlot& s : w.level().grid) {
        if (!s.object) {
            if (s.reserved) return false;
            continue;
        }
        const LevelObject* o = s.object;
        if (o->dx || o->dy || o->triggerTime || o->frozenUntil) return false;
    }
    return true;
}

// Whether the player on cell (c, r), or leaving it, can matter to an
// object: one that falls or rolls into or past the cell (held up by the
// player, or held back from rolling), a Roller, or one on a piston below.
// In a world at rest a walk over cells where none of that is about changes
// nothing but the player and the clock.
bool inertCell(const Sim& w, int c, int r) {
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            if ((!dc && !dr) || !insideGrid(c + dc, r + dr)) continue;
            const LevelObject* o = w.slot(c + dc, r + dr).object;
            if (!o) continue;
            if (o->objectClass == ObjectClass::RoundHeavy || o->objectClass == ObjectClass::FlatHeavy ||
                o->objectClass == ObjectClass::Gem || o->kind == ObjectKind::Roller ||
                o->kind == ObjectKind::Dissolver || o->kind == ObjectKind::Slider)
                return false;
        }
    const LevelObject* below2 = insideGrid(c, r + 2) ? w.slot(c, r + 2).object : nullptr;
    return !below2 || below2->kind != ObjectKind::Piston;
}

// Crystals collected and still to be had: lying on the grid, in seeds, in
// live Droppers and Bursters, each only when the player can still get at it
// (see reach.h). Below the target the state is hopeless.
int crystalsAvailable(const Sim& w) {
    Reach r;
    analyseReach(w.level(), w.player(), w.crystals(), r);
    return r.available;
}

constexpr int FAR = 40;
// What a cell costs the estimate's walk: soil and crystals are walked
// through; what a blast or a Burster can still clear, and what can be moved
// out of the way, costs a detour's worth; a sealed cell is never crossed.
constexpr int CLEARED_COST = 6;

int walkCost(const Sim& w, const Reach& r, int cell, bool throughWalls) {
    const LevelObject* o = w.level().grid[cell].object;
    if (!o || o->objectClass == ObjectClass::Soil || o->objectClass == ObjectClass::Gem) return 1;
    if (!throughWalls || r.sealed[cell]) return -1;
    return CLEARED_COST;
}

bool isMonsterGoal(const Sim& w, int cell) {
    const MonsterSet* ms = w.level().monsters;
    if (!ms) return false;
    for (int i = 0; i < ms->monsterCount; i++) {
        const Monster& m = ms->slots[i];
        if (m.active == 1 && m.row * GRID_COLS + m.col == cell &&
            (m.kind == MonsterKind::Dropper || m.kind == MonsterKind::Burster))
            return true;
    }
    return false;
}

// The cheapest walk from `start` to a goal cell (taken out of `goal` once
// reached), or -1; sets `at` to the goal reached.
int nearestGoal(const Sim& w, const Reach& r, int start, bool goal[], bool throughWalls, int& at) {
    int dist[GRID_SLOTS];
    std::fill(dist, dist + GRID_SLOTS, 1 << 30);
    std::vector<int> buckets[CLEARED_COST + 1];
    dist[start] = 0;
    buckets[0].push_back(start);
    for (int d = 0, pending = 1; pending > 0; d++) {
        std::vector<int>& b = buckets[d % (CLEARED_COST + 1)];
        while (!b.empty()) {
            int c = b.back();
            b.pop_back();
            pending--;
            if (dist[c] != d) continue;
            if (goal[c] && c != start) {
                goal[c] = false;
                at = c;
                return d;
            }
            int col = c % GRID_COLS, row = c / GRID_COLS;
            for (int k = 0; k < 4; k++) {
                int nc = col + DIR_DC[k], nr = row + DIR_DR[k];
                if (!insideGrid(nc, nr)) continue;
                int n = nr * GRID_COLS + nc;
                // A goal is reached by stepping next to it, whatever it is.
                int step = goal[n] ? 1 : walkCost(w, r, n, throughWalls);
                if (step < 0 || d + step >= dist[n]) continue;
                dist[n] = d + step;
                buckets[dist[n] % (CLEARED_COST + 1)].push_back(n);
                pending++;
            }
        }
    }
    return -1;
}

// The estimate's walk to crystals the player can still get at: to the
// nearest one, or (`tour`) from one to the next over as many as are still
// needed. When too few crystals lie about, seeds count, and in the
// searches that cross walls, monsters worth crystals too.
int crystalDistance(const Sim& w, const Reach& r, int need, bool throughWalls, bool tour) {
    const Player& pl = w.player();
    if (!insideGrid(pl.col, pl.row)) return FAR;
    bool goal[GRID_SLOTS] = {};
    int gems = 0;
    for (int c = 0; c < GRID_SLOTS; c++) {
        const LevelObject* o = w.level().grid[c].object;
        if (r.usable[c] && o && kindIsGem(o->kind)) {
            goal[c] = true;
            gems++;
        }
    }
    if (gems < need)
        for (int c = 0; c < GRID_SLOTS; c++) {
            const LevelObject* o = w.level().grid[c].object;
            if ((r.usable[c] && o && o->kind == ObjectKind::CrystalSeed) ||
                (throughWalls && isMonsterGoal(w, c)))
                goal[c] = true;
        }
    int at = pl.row * GRID_COLS + pl.col, total = 0;
    for (int leg = 0; leg < (tour ? need : 1); leg++) {
        int d = nearestGoal(w, r, at, goal, throughWalls, at);
        if (d < 0) return total + FAR * (tour ? need - leg : 1);
        total += d;
    }
    return total;
}

// 50 for each crystal still needed, less `lyingBonus` for each of them
// already lying about (so that making crystals counts), plus the walk to
// the nearest one. Kind 1 walks through what can be cleared at a cost;
// kind 2 also walks a tour over every crystal still needed.
int estimate(const Sim& w, const Reach& r, int lyingBonus, int kind) {
    int need = w.target() - w.crystals();
    int lying = lyingBonus ? r.lying : 0;
    return need * 50 - std::min(need, lying) * lyingBonus + crystalDistance(w, r, need, kind >= 1, kind >= 2);
}

// Where the player stands, with the crystals collected and still to be had
// (`available`, from the state's reach).
uint64_t noveltyKey(const Sim& w, int available) {
    const Player& pl = w.player();
    return (uint64_t(uint32_t(pl.row * GRID_COLS + pl.col)) << 40) ^
           (uint64_t(uint32_t(w.crystals())) << 20) ^ uint64_t(uint32_t(available));
}
// Above any priority a state reaches otherwise.
constexpr double NOT_NOVEL = 1e9;
constexpr long PLAIN_EVERY = 4;

// What a novelty search counts as new.
enum class Novelty : uint8_t {
    Off,
    Player,  // the player's cell (noveltyKey)
    World,   // any atom: a cell's kind, the player's cell, a monster's cell
};

// A state as atoms: what lies on each cell (a kind folded into a byte, or
// empty), where the player and each live monster stand. Taken outside the
// lock; only the test against the atoms seen needs it.
constexpr int EMPTY_ATOM = 255;
constexpr int SLOT_WORDS = (GRID_SLOTS + 63) / 64;
struct Atoms {
    uint8_t kind[GRID_SLOTS];
    int16_t player;
    int16_t monster[MONSTER_SLOTS];
    uint64_t partition;
};

int atomKind(const GridSlot& s) { return s.object ? s.object->kind % EMPTY_ATOM : EMPTY_ATOM; }

// `bucket` adds the estimate to the partition, so that coming nearer to a
// crystal opens the atoms again.
void atomsOf(const Sim& w, int available, int est, bool bucket, Atoms& a) {
    for (int i = 0; i < GRID_SLOTS; i++) a.kind[i] = uint8_t(atomKind(w.level().grid[i]));
    const Player& pl = w.player();
    a.player = insideGrid(pl.col, pl.row) ? int16_t(pl.row * GRID_COLS + pl.col) : -1;
    const MonsterSet* ms = w.level().monsters;
    for (int i = 0; i < MONSTER_SLOTS; i++) {
        const bool live = ms && i < ms->monsterCount && ms->slots[i].active == 1 &&
                          insideGrid(ms->slots[i].col, ms->slots[i].row);
        a.monster[i] = live ? int16_t(ms->slots[i].row * GRID_COLS + ms->slots[i].col) : -1;
    }
    a.partition = (uint64_t(uint32_t(w.crystals())) << 20) ^ uint64_t(uint32_t(available));
    if (bucket) a.partition ^= uint64_t(uint32_t(est / 8)) << 40;
}

// The atoms seen in one partition, as flat bitsets.
struct AtomsSeen {
    uint64_t kind[GRID_SLOTS][4] = {};
    uint64_t player[SLOT_WORDS] = {};
    uint64_t monster[MONSTER_SLOTS][SLOT_WORDS] = {};
};

inline bool markBit(uint64_t* words, int bit) {
    const uint64_t m = uint64_t(1) << (bit & 63);
    const bool fresh = !(words[bit >> 6] & m);
    words[bit >> 6] |= m;
    return fresh;
}

// Marks every atom of `a` seen; true when one of them was new.
bool markAtoms(AtomsSeen& seen, const Atoms& a) {
    bool fresh = false;
    for (int i = 0; i < GRID_SLOTS; i++) fresh |= markBit(seen.kind[i], a.kind[i]);
    if (a.player >= 0) fresh |= markBit(seen.player, a.player);
    for (int i = 0; i < MONSTER_SLOTS; i++)
        if (a.monster[i] >= 0) fresh |= markBit(seen.monster[i], a.monster[i]);
    return fresh;
}

// Pairs of the player's cell with each cell that differs from the start,
// in one hashed bitset for all partitions: a second tier for states that
// are not new atom by atom but put the player somewhere new next to a
// change. A collision only makes a state look less new.
constexpr int PAIR_BITS_LOG = 24;
bool markPairs(std::vector<uint64_t>& bits, const Atoms& a, const uint8_t* baseKind) {
    bool fresh = false;
    for (int i = 0; i < GRID_SLOTS; i++) {
        if (a.kind[i] == baseKind[i]) continue;
        uint64_t h = a.partition * 0x9e3779b97f4a7c15ULL;
        hashMix(h, (int64_t(a.player) << 20) ^ (int64_t(i) << 8) ^ a.kind[i]);
        fresh |= markBit(bits.data(), int(h >> (64 - PAIR_BITS_LOG)));
    }
    return fresh;
}

// What a step from (c, r) in direction d runs into.
enum class Meet { Nothing, Free, Dig, Act };

// Free: walks into an empty cell. Dig: into soil. Act: collects, pushes or
// pokes something that reacts. Nothing: bumps into a wall or an edge.
Meet meets(const Sim& w, int c, int r, int d) {
    int tc = c + DIR_DC[d], tr = r + DIR_DR[d];
    if (!insideGrid(tc, tr)) return Meet::Nothing;
    const LevelObject* o = w.slot(tc, tr).object;
    if (!o) return Meet::Free;
    int bc = tc + DIR_DC[d], br = tr + DIR_DR[d];
    bool behindFree = insideGrid(bc, br) && !w.slot(bc, br).object && !w.slot(bc, br).reserved;
    switch (o->objectClass) {
    case ObjectClass::Soil: return Meet::Dig;
    case ObjectClass::Gem: return Meet::Act;
    case ObjectClass::RoundHeavy:
    case ObjectClass::FlatHeavy:
        if (o->kind == ObjectKind::Fragile) return Meet::Act;
        return DIR_DR[d] == 0 && behindFree ? Meet::Act : Meet::Nothing;
    default:
        if (o->kind == ObjectKind::PushBlock) return behindFree ? Meet::Act : Meet::Nothing;
        if (o->kind == ObjectKind::GravitySwitch || o->kind == ObjectKind::GravitySwitchFlipped)
            return Meet::Act;
        return Meet::Nothing;
    }
}

// Objects on the grid: a monster that breaks walls or leaves crystals
// changes it.
int objectCount(const Sim& w) {
    int n = 0;
    for (const GridSlot& s : w.level().grid) n += s.object != nullptr;
    return n;
}

// ---- the search's books ----

struct Node {
    int32_t parent;
    int32_t steps;     // steps from the start
    uint32_t movesAt;  // this node's key spans in the arena
    uint16_t moveCount;
    bool expanded = false;
};

struct OpenItem {
    double prio;
    int64_t seq;
    int32_t node;
    bool operator<(const OpenItem& o) const { return prio != o.prio ? prio > o.prio : seq > o.seq; }
};

std::string pack(const Bytes& w, const Bytes& base) { return packState(w, base); }
void unpack(const std::string& s, const Bytes& base, Bytes& w) { unpackState(s, base, w); }

// Everything the threads share, behind one lock. Expanding a state plays
// hundreds of steps, so the lock is held for a tiny part of the time.
struct Books {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Node> nodes;
    std::deque<std::string> packed;  // per node; emptied once expanded
    std::vector<ScriptSpan> arena;   // the key spans of every node
    std::priority_queue<OpenItem> open;
    std::unordered_map<uint64_t, int32_t> seen;  // hash -> fewest steps found
    int64_t seq = 0;
    int busy = 0;  // threads expanding a state
    long expanded = 0;
    int bestEstimate = 1 << 30;
    size_t packedBytes = 0;
    int found = -1;
    int bestGoal = 1 << 30;             // fewest steps of a completion found
    std::atomic<bool> stop{false};      // this search is over
    std::atomic<bool>* halt = nullptr;  // every search is over
    // How this search walks and weighs: searches that differ in these find
    // different levels easy, so the threads are spread over several.
    bool soilWalk = false;  // walks dig through soil to crystals
    double weight = 3;
    int lyingBonus = 0;    // see estimate()
    int estimateKind = 0;  // see estimate()
    // Cheaper states: walks through a world at rest applied without
    // stepping it (or stepping only the player and the monsters), and the
    // player's region in place of its cell in the table of states seen
    // (both off only to compare against).
    bool directWalks = true;
    bool corral = true;
    // Novelty: a state that brings the player to a cell not yet stood on
    // with as many crystals collected and to be had goes before every state
    // that does not. It keeps a greedy search from digging deeper into one
    // dead end while the rest of the cave stays unseen.
    Novelty novelty = Novelty::Off;
    std::unordered_set<uint64_t> novel;
    // World novelty: the atoms seen per partition; with `pairs` a second
    // tier by player-cell x changed-cell pairs.
    bool bucket = false;
    bool pairs = false;
    std::unordered_map<uint64_t, std::unique_ptr<AtomsSeen>> atomsSeen;
    std::vector<uint64_t> pairBits;
    uint8_t baseKind[GRID_SLOTS] = {};
    // A novelty search takes every PLAIN_EVERY-th state from a list by the
    // plain priority, so that a level whose answer stays on familiar ground is
    // found too.
    std::priority_queue<OpenItem> plain;
    long turnCount = 0;
    SolveStatus why = SolveStatus::NoSolution;

    // The rest of these run with the lock held.
    int addNode(int parent, int steps, const std::vector<ScriptSpan>& moves) {
        int idx = int(nodes.size());
        nodes.push_back({parent, steps, uint32_t(arena.size()), uint16_t(moves.size())});
        arena.insert(arena.end(), moves.begin(), moves.end());
        return idx;
    }
    // Ends every search with this answer.
    void solvedAt(int node) {
        found = node;
        stop = true;
        halt->store(true);
        why = SolveStatus::Solved;
        wake.notify_all();
    }

    // Whether a state is left to expand; drops from the tops what was
    // expanded through the other list.
    bool anyOpen() {
        for (auto* q : {&open, &plain})
            while (!q->empty() && nodes[q->top().node].expanded) q->pop();
        return !open.empty() || !plain.empty();
    }
    // The next state to expand (anyOpen() first).
    OpenItem takeNext() {
        std::priority_queue<OpenItem>* q = &open;
        if (novelty != Novelty::Off) {
            const bool plainTurn = ++turnCount % PLAIN_EVERY == 0;
            if ((plainTurn && !plain.empty()) || open.empty()) q = &plain;
        }
        OpenItem it = q->top();
        q->pop();
        nodes[it.node].expanded = true;
        return it;
    }

    // Gives up this search and frees its states (with the lock held). The
    // nodes and key spans stay, as a state being expanded may still
    // complete the level.
    void release() {
        stop = true;
        for (std::string& p : packed) std::string().swap(p);
        packedBytes = 0;
        open = {};
        plain = {};
        std::unordered_map<uint64_t, int32_t>().swap(seen);
        std::unordered_set<uint64_t>().swap(novel);
        atomsSeen.clear();
        std::vector<uint64_t>().swap(pairBits);
        pairs = false;
        wake.notify_all();
    }

    // Capacities rather than sizes, and the allocator's share of every
    // block: the bound is on what the process really holds.
    size_t memory() const {
        constexpr size_t BLOCK = 16;  // malloc's header and rounding per block
        return packedBytes + packed.size() * (sizeof(std::string) + BLOCK) + nodes.size() * sizeof(Node) +
               arena.capacity() * sizeof(ScriptSpan) + seen.size() * (24 + BLOCK) + seen.bucket_count() * 8 +
               2 * (open.size() + plain.size()) * sizeof(OpenItem) + novel.size() * (16 + BLOCK) +
               novel.bucket_count() * 8 + atomsSeen.size() * (sizeof(AtomsSeen) + 48) +
               pairBits.capacity() * 8;
    }
};

struct Child {
    std::vector<ScriptSpan> moves;
    int steps;  // steps of `moves`
    bool done;  // the level is completed at the end of `moves`
};

class Worker {
public:
    Worker(Books& b, const Bytes& base, const SolveOptions& o) : books_(b), base_(base), opt_(o) {}
    int load(const std::string& path) { return sim_.load(path); }
    void saveState(Bytes& out) const { sim_.save(out); }
    // False when the player dies on the way.
    bool playOpening(const KeyScript& keys) {
        for (const ScriptSpan& s : keys.spans)
            for (int i = 0; i < s.steps; i++) {
                sim_.step(s.keys);
                if (sim_.dead()) return false;
            }
        return true;
    }
    uint64_t hashNow() const { return stateHash(sim_); }
    void baseKinds(uint8_t* out) const {
        for (int i = 0; i < GRID_SLOTS; i++) out[i] = uint8_t(atomKind(sim_.level().grid[i]));
    }
    int boundNow() const { return fewestStepsLeft(sim_.level(), sim_.player(), sim_.crystals()); }
    bool completedNow() const { return sim_.completed(); }
    int estimateNow(int lyingBonus, int kind) const {
        Reach r;
        analyseReach(sim_.level(), sim_.player(), sim_.crystals(), r);
        return estimate(sim_, r, lyingBonus, kind);
    }
    // Replays `keys` on a freshly loaded level: the steps until completion,
    // or -1 when the script does not complete it (or the player dies).
    long replay(const std::string& path, const KeyScript& keys) {
        if (sim_.load(path) != 0) return -1;
        long n = 0;
        for (const ScriptSpan& s : keys.spans)
            for (int i = 0; i < s.steps; i++) {
                sim_.step(s.keys);
                n++;
                if (sim_.dead()) return -1;
                if (sim_.completed()) return n;
            }
        return -1;
    }
    long simSteps() const { return sim_.stepsRun(); }
    long cost() const { return sim_.cost(); }
    enum class Turn { Expanded, Idle, Over };
    Turn turn(bool wait);
    void run();
    // The children of a state as the search makes them, handed to `sink`
    // (with the world at the child) instead of the books.
    using Sink = std::function<void(const std::vector<ScriptSpan>&, int, bool)>;
    void expandInto(const Bytes& here, bool afterWait, Sink sink) {
        sink_ = std::move(sink);
        expand(-1, here, 0, afterWait);
        sink_ = nullptr;
    }
    bool hopelessNow() const { return crystalsAvailable(sim_) < sim_.target(); }
    MoveProbe::Facts factsNow() const {
        MoveProbe::Facts f;
        f.atRest = objectsAtRest(sim_);
        f.monsters = sim_.liveMonsters();
        f.col = sim_.player().col;
        f.row = sim_.player().row;
        return f;
    }
    void restoreState(const Bytes& b) { sim_.restore(b); }

private:
    void expand(int node, const Bytes& here, int g, bool afterWait);
    // Plays `keys` for `n` steps; false when the player dies. Sets done_
    // when the level is completed (a death in the same step still fails).
    bool play(uint8_t keys, int n, int* ran);
    void offer(const std::vector<ScriptSpan>& moves, int steps, bool done);
    double worldTier();
    void walks(bool quiet);
    bool reachedCheaper(int g);
    void waitForMonsters(const Bytes& here);
    void runs(const Bytes& here, const Meet* m);
    void dropOnMonster(const Bytes& here, const Meet* m);

    bool halted() const { return books_.stop || books_.halt->load(); }
    uint64_t dupHash();

    Books& books_;
    const Bytes& base_;
    const SolveOptions& opt_;
    Sim sim_;
    Bytes here_, tmp_;
    bool done_ = false;
    int doneLeft_ = 0;  // steps of the last play left unplayed after completion
    // While set, play() steps only the player and the monsters as long as
    // they keep to inert_ cells; the first full step clears it, as the
    // objects may be on the move from then on. Set only from a world at
    // rest that stays at rest, whose grid inert_ was taken from.
    bool lean_ = false;
    bool inert_[GRID_SLOTS] = {};
    int parent_ = -1, parentSteps_ = 0;
    std::vector<Child> children_;
    Atoms atoms_;
    Reach reach_;
    Sink sink_;
};

// With the lock held: 0 for a state with a new atom in its partition, then
// NOT_NOVEL for a new pair (when the search counts pairs), twice that for
// the rest.
double Worker::worldTier() {
    std::unique_ptr<AtomsSeen>& seen = books_.atomsSeen[atoms_.partition];
    if (!seen) seen.reset(new AtomsSeen());
    if (markAtoms(*seen, atoms_)) {
        if (books_.pairs) markPairs(books_.pairBits, atoms_, books_.baseKind);
        return 0;
    }
    if (books_.pairs) return markPairs(books_.pairBits, atoms_, books_.baseKind) ? NOT_NOVEL : 2 * NOT_NOVEL;
    return NOT_NOVEL;
}

bool Worker::play(uint8_t keys, int n, int* ran) {
    for (int s = 0; s < n; s++) {
        if (lean_ && sim_.moversOn(inert_)) {
            sim_.leanStep(keys);
        } else {
            lean_ = false;
            sim_.step(keys);
        }
        if (ran) (*ran)++;
        if (sim_.dead()) return false;
        if (sim_.completed()) {
            done_ = true;
            doneLeft_ = n - s - 1;
            return true;
        }
    }
    return true;
}

// Fewest steps: best first on steps so far plus a bound that never exceeds
// the steps still needed; on equal sums the deeper state first.
double shortestPriority(int g, int bound) { return double(g) + bound - g * 1e-7; }

void Worker::offer(const std::vector<ScriptSpan>& moves, int steps, bool done) {
    if (sink_) return sink_(moves, steps, done);
    int g = parentSteps_ + steps;
    if (done) {
        if (opt_.shortest) g -= doneLeft_;  // the level ends inside the last move
        std::lock_guard<std::mutex> l(books_.lock);
        if (opt_.shortest && g >= books_.bestGoal) return;
        int idx = books_.addNode(parent_, g, moves);
        books_.packed.emplace_back();
        if (opt_.shortest) {
            // The goal is a state like any other, taken when it is the
            // cheapest thing left.
            books_.bestGoal = g;
            books_.open.push({shortestPriority(g, 0), -1, idx});
            books_.wake.notify_all();
        } else if (books_.found < 0) {
            books_.solvedAt(idx);
        }
        return;
    }
    // One reach analysis serves the hopeless test, the estimate and novelty.
    analyseReach(sim_.level(), sim_.player(), sim_.crystals(), reach_);
    if (reach_.available < sim_.target()) return;
    const int bound = opt_.shortest ? boundNow() : 0;
    const uint64_t h = dupHash();
    {
        std::lock_guard<std::mutex> l(books_.lock);
        if (opt_.shortest && g + bound >= books_.bestGoal) return;
        auto it = books_.seen.find(h);
        if (it != books_.seen.end() && (!opt_.shortest || it->second <= g)) return;
    }
    int est = estimate(sim_, reach_, books_.lyingBonus, books_.estimateKind);
    sim_.save(tmp_);
    std::string p = pack(tmp_, base_);
    double weight = opt_.shortest ? 0 : books_.weight;
    if (books_.novelty == Novelty::World) atomsOf(sim_, reach_.available, est, books_.bucket, atoms_);
    std::lock_guard<std::mutex> l(books_.lock);
    auto ins = books_.seen.emplace(h, g);
    if (!ins.second) {
        if (!opt_.shortest || ins.first->second <= g) return;
        ins.first->second = g;
    }
    double tier = 0;
    if (books_.novelty == Novelty::Player && !books_.novel.insert(noveltyKey(sim_, reach_.available)).second)
        tier = NOT_NOVEL;
    if (books_.novelty == Novelty::World) tier = worldTier();
    int idx = books_.addNode(parent_, g, moves);
    books_.packedBytes += p.capacity();
    books_.packed.push_back(std::move(p));
    books_.bestEstimate = std::min(books_.bestEstimate, est);
    const double f = opt_.shortest ? shortestPriority(g, bound) : double(g) / CELL_STEPS + weight * est;
    if (books_.novelty != Novelty::Off) books_.plain.push({f, books_.seq, idx});
    books_.open.push({tier + f, books_.seq++, idx});
    books_.wake.notify_one();
}

// The key of a state in the table of states seen. A world at rest without
// monsters, where the player stands on an inert cell, keys the player as the
// region of free inert cells it stands in (by its first cell): the player
// walks anywhere in it and back without changing anything, so states that
// differ only by where in it the player stands lead to the same places.
// Not for the fewest steps, where the walk between them counts.
uint64_t Worker::dupHash() {
    if (opt_.shortest || !books_.corral || sim_.movingMonsters() || !objectsAtRest(sim_))
        return stateHash(sim_);
    const Player& pl = sim_.player();
    if (!insideGrid(pl.col, pl.row) || !inertCell(sim_, pl.col, pl.row)) return stateHash(sim_);
    // The world must stay at rest while the player stands still (a rock the
    // player just stepped from under falls on the next step).
    sim_.save(tmp_);
    done_ = false;
    const bool alive = play(0, 2, nullptr);
    const bool rests = alive && !done_ && objectsAtRest(sim_);
    sim_.restore(tmp_);
    done_ = false;
    if (!rests) return stateHash(sim_);
    bool inRegion[GRID_SLOTS] = {};
    int queue[GRID_SLOTS], n = 0, first = pl.row * GRID_COLS + pl.col;
    queue[n++] = first;
    inRegion[first] = true;
    for (int i = 0; i < n; i++) {
        const int c = queue[i] % GRID_COLS, r = queue[i] / GRID_COLS;
        for (int d = 0; d < 4; d++) {
            const int nc = c + DIR_DC[d], nr = r + DIR_DR[d];
            if (!insideGrid(nc, nr)) continue;
            const int k = nr * GRID_COLS + nc;
            const GridSlot& g = sim_.slot(nc, nr);
            if (inRegion[k] || g.object || g.reserved || !inertCell(sim_, nc, nr)) continue;
            inRegion[k] = true;
            first = std::min(first, k);
            queue[n++] = k;
        }
    }
    return sim_.hashWithPlayerAt(first);
}

// From a world at rest: the shortest walk over free cells and soil (a free
// cell counts less, as digging may set things moving) to every cell from
// which a step collects, pushes or pokes, then that step; and the walks
// over free cells to the first dig. A walk that sets
// the world moving stops there and offers where it stands.
void Worker::walks(bool quiet) {
    // A walk ends by collecting, pushing or poking; or, when it has dug
    // nothing yet, by digging into the soil at the edge of the open cave.
    auto walkEnds = [this](int col, int row, int d, bool undug) {
        Meet m = meets(sim_, col, row, d);
        return m == Meet::Act || ((undug || !books_.soilWalk) && m == Meet::Dig);
    };
    const Player& pl = sim_.player();
    const int start = pl.row * GRID_COLS + pl.col;
    int from[GRID_SLOTS], dirTo[GRID_SLOTS], cost[GRID_SLOTS];
    bool freeOnly[GRID_SLOTS];  // reached without digging
    std::fill(from, from + GRID_SLOTS, -2);
    std::fill(cost, cost + GRID_SLOTS, 1 << 30);
    int order[GRID_SLOTS], reached = 0;
    bool closed[GRID_SLOTS] = {};
    // Costs are small integers: a bucket queue is exact and cheap.
    std::vector<int> buckets[4];
    cost[start] = 0;
    from[start] = -1;
    dirTo[start] = -1;
    freeOnly[start] = true;
    buckets[0].push_back(start);
    for (int at = 0, pending = 1; pending > 0; at++) {
        std::vector<int>& bucket = buckets[at & 3];
        while (!bucket.empty()) {
            int c = bucket.back();
            bucket.pop_back();
            pending--;
            if (closed[c] || cost[c] != at) continue;
            closed[c] = true;
            order[reached++] = c;
            int col = c % GRID_COLS, row = c / GRID_COLS;
            for (int d = 0; d < 4; d++) {
                Meet m = meets(sim_, col, row, d);
                if (m != Meet::Free && (m != Meet::Dig || !books_.soilWalk)) continue;
                int nc = col + DIR_DC[d], nr = row + DIR_DR[d];
                int n = nr * GRID_COLS + nc;
                if (sim_.slot(nc, nr).reserved && !sim_.slot(nc, nr).object) continue;
                if (sim_.monsterAt(nc, nr)) continue;
                int nextCost = at + (m == Meet::Free ? 2 : 3);
                if (closed[n] || nextCost >= cost[n]) continue;
                cost[n] = nextCost;
                from[n] = c;
                dirTo[n] = d;
                freeOnly[n] = freeOnly[c] && m == Meet::Free;
                buckets[nextCost & 3].push_back(n);
                pending++;
            }
        }
    }
    // Which reached cells lead to something to do; walk only those.
    bool useful[GRID_SLOTS] = {};
    for (int i = reached - 1; i > 0; i--) {
        int c = order[i];
        int col = c % GRID_COLS, row = c / GRID_COLS;
        bool acts = useful[c];
        for (int d = 0; d < 4 && !acts; d++) acts = walkEnds(col, row, d, freeOnly[c]);
        if (acts) {
            useful[c] = true;
            if (from[c] >= 0) useful[from[c]] = true;
        }
    }
    std::vector<std::vector<int>> kids(GRID_SLOTS);
    for (int i = 1; i < reached; i++)
        if (useful[order[i]]) kids[from[order[i]]].push_back(order[i]);
    // With nothing that can move and no monster, a step off an inert cell
    // onto a free one needs no world steps. (Digging steps are played.)
    bool direct[GRID_SLOTS] = {};
    if (quiet && books_.directWalks)
        for (int i = 0; i < reached; i++)
            direct[order[i]] =
                useful[order[i]] && inertCell(sim_, order[i] % GRID_COLS, order[i] / GRID_COLS);
    // Depth-first over the tree of shortest walks, one saved world per cell
    // of the walk so far.
    struct Frame {
        int cell;
        size_t next;  // next child to try
    };
    std::vector<Bytes> saved(1);
    sim_.save(saved.back());
    // Per saved world: whether only lean steps led there from the start.
    std::vector<char> savedLean{sim_.moversOn(inert_)};
    std::vector<Frame> stack{{start, 0}};
    std::vector<ScriptSpan> moves;
    while (!stack.empty()) {
        if (halted()) return;
        Frame& f = stack.back();
        if (f.next >= kids[f.cell].size()) {
            stack.pop_back();
            saved.pop_back();
            savedLean.pop_back();
            if (!moves.empty()) moves.pop_back();
            continue;
        }
        const int child = kids[f.cell][f.next++];
        sim_.restore(saved.back());
        const int d = dirTo[child];
        done_ = false;
        bool alive = true;
        const bool free = meets(sim_, f.cell % GRID_COLS, f.cell / GRID_COLS, d) == Meet::Free;
        if (direct[f.cell] && free) {
            sim_.walkDirectly(child % GRID_COLS, child / GRID_COLS, d, 1);
        } else {
            // Digging changes the grid: played in full.
            lean_ = savedLean.back() && free && books_.directWalks;
            alive = play(DIR_KEYS[d], CELL_STEPS, nullptr);
        }
        const bool leanHere = savedLean.back() && free && (direct[f.cell] || lean_);
        lean_ = false;
        moves.push_back({DIR_KEYS[d], CELL_STEPS});
        const int steps = int(moves.size()) * CELL_STEPS;
        const int col = child % GRID_COLS, row = child / GRID_COLS;
        bool onPath = sim_.player().col == col && sim_.player().row == row;
        if (!alive || !onPath || done_ || !objectsAtRest(sim_)) {
            // Something happened on the way: a state of its own.
            if (alive && onPath) offer(moves, steps, done_);
            moves.pop_back();
            continue;
        }
        Bytes at;
        sim_.save(at);
        bool first = true;
        for (int a = 0; a < 4; a++) {
            if (!walkEnds(col, row, a, freeOnly[child])) continue;
            if (!first) sim_.restore(at);
            first = false;
            done_ = false;
            if (play(DIR_KEYS[a], CELL_STEPS, nullptr)) {
                moves.push_back({DIR_KEYS[a], CELL_STEPS});
                offer(moves, steps + CELL_STEPS, done_);
                moves.pop_back();
            }
            if (halted()) return;
        }
        saved.push_back(std::move(at));
        savedLean.push_back(leanHere);
        stack.push_back({child, 0});
    }
}

void Worker::expand(int node, const Bytes& here, int g, bool afterWait) {
    parent_ = node;
    parentSteps_ = g;
    sim_.restore(here);
    const Player& pl = sim_.player();
    const int col = pl.col, row = pl.row;
    // Whether anything happens while the player stands still: look two
    // steps ahead, as a change may start only in the next step.
    lean_ = false;
    bool still = objectsAtRest(sim_);
    if (still) {
        done_ = false;
        play(0, 2, nullptr);
        still = !sim_.dead() && !done_ && objectsAtRest(sim_);
        sim_.restore(here);
    }
    if (still)
        for (int c = 0; c < GRID_SLOTS; c++) inert_[c] = inertCell(sim_, c % GRID_COLS, c / GRID_COLS);
    const bool monsters = sim_.movingMonsters();
    const bool quiet = still && !monsters;
    Meet m[4];
    for (int d = 0; d < 4; d++) m[d] = meets(sim_, col, row, d);
    for (int d = 0; d < 4 && !halted(); d++) {
        if (m[d] == Meet::Nothing) continue;
        sim_.restore(here);
        done_ = false;
        if (!play(DIR_KEYS[d], CELL_STEPS, nullptr)) continue;
        // A plain step that leaves everything at rest is part of a walk.
        if (quiet && m[d] == Meet::Free && !done_ && objectsAtRest(sim_)) continue;
        offer({{DIR_KEYS[d], CELL_STEPS}}, CELL_STEPS, done_);
    }
    if (!quiet && !halted()) {
        sim_.restore(here);
        done_ = false;
        if (play(0, WAIT_STEPS, nullptr)) offer({{0, WAIT_STEPS}}, WAIT_STEPS, done_);
        // After a wait, waiting on until rest was tried from the state before.
        if (!still && !afterWait && !done_ && !sim_.dead() && !objectsAtRest(sim_)) {
            int ran = WAIT_STEPS;
            bool alive = true;
            while (alive && !done_ && ran < REST_LIMIT && !objectsAtRest(sim_)) alive = play(0, 1, &ran);
            if (alive && (done_ || objectsAtRest(sim_))) offer({{0, ran}}, ran, done_);
        }
    }
    if (still && monsters && !afterWait && !halted()) waitForMonsters(here);
    if (still && !halted()) runs(here, m);
    if (still && monsters && !halted()) dropOnMonster(here, m);
    if (still && !halted()) {
        sim_.restore(here);
        walks(quiet);
    }
}

// Whether the state in here_ was reached in fewer than g steps since this
// node was stored: a cheaper copy of it is then on the open list.
bool Worker::reachedCheaper(int g) {
    sim_.restore(here_);
    const uint64_t h = stateHash(sim_);
    std::lock_guard<std::mutex> l(books_.lock);
    auto it = books_.seen.find(h);
    return it != books_.seen.end() && it->second < g;
}

// With everything at rest but monsters about, a monster may set things off
// (a rock it held up falls, one crushed breaks the walls around it). Waiting
// for that 10 steps at a time is a long chain of states, each with all its
// moves: wait for it in one move, and on until the world is at rest again.
void Worker::waitForMonsters(const Bytes& here) {
    sim_.restore(here);
    done_ = false;
    const int objects = objectCount(sim_);
    int ran = 0;
    bool alive = true;
    // Until a monster comes where it can matter, only the monsters move.
    lean_ = books_.directWalks;
    while (alive && !done_ && ran < EVENT_LIMIT && objectsAtRest(sim_) && objectCount(sim_) == objects)
        alive = play(0, 1, &ran);
    lean_ = false;
    if (!alive || ran <= WAIT_STEPS || (!done_ && objectsAtRest(sim_) && objectCount(sim_) == objects))
        return;
    offer({{0, ran}}, ran, done_);
    if (done_) return;
    while (alive && !done_ && ran < EVENT_LIMIT + REST_LIMIT && !objectsAtRest(sim_))
        alive = play(0, 1, &ran);
    if (alive && (done_ || objectsAtRest(sim_))) offer({{0, ran}}, ran, done_);
}

// A rock pushed over a drop falls on a monster that walks below only if it
// is pushed as the monster comes: wait until a monster is one, two or three
// cells from the column it drops down, then push.
void Worker::dropOnMonster(const Bytes& here, const Meet* m) {
    const int col = sim_.player().col, row = sim_.player().row;
    for (int d = 0; d < 2 && !halted(); d++) {
        if (m[d] != Meet::Act) continue;
        const LevelObject* o = sim_.slot(col + DIR_DC[d], row).object;
        if (!o || (o->objectClass != ObjectClass::RoundHeavy && o->objectClass != ObjectClass::FlatHeavy))
            continue;
        const int dropCol = col + 2 * DIR_DC[d];
        int bottom = row;
        while (insideGrid(dropCol, bottom + 1) && !sim_.slot(dropCol, bottom + 1).object &&
               !sim_.slot(dropCol, bottom + 1).reserved)
            bottom++;
        if (bottom == row) continue;
        sim_.restore(here);
        done_ = false;
        const int dropX = dropCol * CELL_SIZE;
        std::vector<std::pair<int, Bytes>> at;  // the moments to push at
        int ran = 0;
        bool alive = true;
        for (int k = 3; k >= 1 && alive && ran < EVENT_LIMIT;) {
            bool near = false;
            const MonsterSet* ms = sim_.level().monsters;
            for (int i = 0; ms && i < ms->monsterCount && !near; i++) {
                const Monster& mo = ms->slots[i];
                if (mo.active != 1 || mo.y < (row + 1) * CELL_SIZE || mo.y > bottom * CELL_SIZE) continue;
                const int gap = dropX - mo.x;
                // Across the column, or up it towards the falling rock.
                if (gap) near = mo.dx && (gap > 0) == (mo.dx > 0) && std::abs(gap) <= k * CELL_SIZE;
                else near = mo.dy < 0 && mo.y - (row + 1) * CELL_SIZE <= 2 * k * CELL_SIZE;
            }
            if (near) {
                if (ran > 0) {
                    at.emplace_back(ran, Bytes());
                    sim_.save(at.back().second);
                }
                k--;
                continue;
            }
            alive = play(0, 1, &ran);
            if (done_ || !objectsAtRest(sim_)) break;
        }
        for (auto& [wait, world] : at) {
            sim_.restore(world);
            done_ = false;
            if (play(DIR_KEYS[d], CELL_STEPS, nullptr))
                offer({{0, wait}, {DIR_KEYS[d], CELL_STEPS}}, wait + CELL_STEPS, done_);
        }
    }
}

// Digging on along a row of soil, or pushing a rock or crate on until it
// stops: one move for what is otherwise a state per cell.
void Worker::runs(const Bytes& here, const Meet* m) {
    for (int d = 0; d < 4 && !halted(); d++) {
        if (m[d] != Meet::Dig && m[d] != Meet::Act) continue;
        sim_.restore(here);
        done_ = false;
        int cells = 0;
        bool alive = true;
        for (;;) {
            const int c = sim_.player().col, r = sim_.player().row;
            if (cells > 0 && meets(sim_, c, r, d) != m[d]) break;
            if (m[d] == Meet::Act) {
                // Only pushes run on: what is pushed is still there ahead.
                const LevelObject* o = insideGrid(c + DIR_DC[d], r + DIR_DR[d])
                                           ? sim_.slot(c + DIR_DC[d], r + DIR_DR[d]).object
                                           : nullptr;
                if (!o || o->objectClass == ObjectClass::Gem || o->kind == ObjectKind::Fragile ||
                    o->kind == ObjectKind::GravitySwitch || o->kind == ObjectKind::GravitySwitchFlipped)
                    break;
            }
            if (cells == RUN_LIMIT) break;
            alive = play(DIR_KEYS[d], CELL_STEPS, nullptr);
            cells++;
            if (!alive || done_ || !objectsAtRest(sim_) || sim_.player().col != c + DIR_DC[d] ||
                sim_.player().row != r + DIR_DR[d])
                break;
        }
        if (alive && cells >= 2) offer({{DIR_KEYS[d], cells * CELL_STEPS}}, cells * CELL_STEPS, done_);
    }
}

// Expands one state. With `wait` it waits while the other threads of the
// search may still add states; without, it returns Turn::Idle instead.
Worker::Turn Worker::turn(bool wait) {
    int node;
    int g;
    bool afterWait = false;
    std::string p;
    {
        std::unique_lock<std::mutex> l(books_.lock);
        // A completed level on top is taken only once no other thread can
        // still add a cheaper one.
        auto ready = [&] {
            if (halted() || books_.busy == 0) return true;
            return books_.anyOpen() && (books_.open.empty() || books_.open.top().seq >= 0);
        };
        if (wait) books_.wake.wait(l, ready);
        else if (!ready()) return Turn::Idle;
        if (halted()) return Turn::Over;
        if (!books_.anyOpen()) {
            // Nothing left and nobody can add more: the search is over.
            books_.stop = true;
            books_.wake.notify_all();
            return Turn::Over;
        }
        OpenItem it = books_.takeNext();
        node = it.node;
        const Node& nd = books_.nodes[node];
        g = nd.steps;
        afterWait = nd.moveCount > 0 && books_.arena[nd.movesAt + nd.moveCount - 1].keys == 0;
        if (it.seq < 0) {
            // A completed level came out first: no cheaper one is left.
            books_.solvedAt(node);
            return Turn::Over;
        }
        p.swap(books_.packed[node]);
        books_.packedBytes -= std::min(books_.packedBytes, p.capacity());
        books_.busy++;
        books_.expanded++;
    }
    unpack(p, base_, here_);
    if (!opt_.shortest || !reachedCheaper(g)) expand(node, here_, g, afterWait);
    std::lock_guard<std::mutex> l(books_.lock);
    books_.busy--;
    books_.wake.notify_all();
    return Turn::Expanded;
}

void Worker::run() {
    while (turn(true) != Turn::Over) {
    }
}

// A thread that takes turns between the workers of several searches: each
// next turn goes to the live one that has stepped the world least for its
// share, so each gets its share of the thread whatever its states cost.
void runShared(const std::vector<Worker*>& members, const std::vector<int>& shares) {
    if (members.size() == 1) return members[0]->run();
    std::vector<bool> over(members.size(), false);
    std::vector<long> from(members.size());
    for (size_t i = 0; i < members.size(); i++) from[i] = members[i]->cost();
    auto used = [&](size_t i) { return double(members[i]->cost() - from[i]) / shares[i]; };
    for (;;) {
        int pick = -1;
        for (size_t i = 0; i < members.size(); i++)
            if (!over[i] && (pick < 0 || used(i) < used(size_t(pick)))) pick = int(i);
        if (pick < 0) return;
        Worker::Turn t = members[size_t(pick)]->turn(false);
        if (t == Worker::Turn::Over) over[size_t(pick)] = true;
        else if (t == Worker::Turn::Idle) {
            // Another thread of that search is busy: try the others first.
            bool any = false;
            for (size_t i = 0; i < members.size() && !any; i++)
                if (!over[i] && int(i) != pick) any = members[i]->turn(false) == Worker::Turn::Expanded;
            if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

std::string statusLine(const SolveResult& r, size_t memoryMB) {
    char buf[300], bound[80];
    const SolveProgress& s = r.last;
    const char* what = "no solution";
    switch (r.status) {
    case SolveStatus::Solved: what = "solved"; break;
    case SolveStatus::NoSolution: what = "no solution: every state was tried"; break;
    case SolveStatus::OutOfMemory:
        std::snprintf(bound, sizeof bound, "stopped: the memory bound of %zu MB was reached", memoryMB);
        what = bound;
        break;
    case SolveStatus::TimeUp: what = "stopped: out of time"; break;
    case SolveStatus::Cancelled: what = "cancelled"; break;
    case SolveStatus::NotRead: what = "the level could not be read"; break;
    }
    if (r.status == SolveStatus::Solved)
        std::snprintf(buf, sizeof buf, "%s in %ld steps: %ld states, %.1f s, %.0f states/s, %zu MB", what,
                      r.steps, s.expanded, s.seconds, s.statesPerSecond, s.memoryBytes >> 20);
    else
        std::snprintf(buf, sizeof buf, "%s: %ld states, %.1f s, %.0f states/s, %zu MB", what, s.expanded,
                      s.seconds, s.statesPerSecond, s.memoryBytes >> 20);
    return buf;
}

struct Strategy {
    bool soilWalk;
    double weight;
    int lyingBonus;
    Novelty novelty;
    bool bucket = false;   // world novelty: the estimate splits partitions
    bool pairs = false;    // world novelty: a second tier of pairs
    int estimateKind = 0;  // how the estimate walks (see estimate())
};
constexpr Novelty NP = Novelty::Player, NO = Novelty::Off, NW = Novelty::World;
// The first alone is the search of a single thread; PORTFOLIO lists those
// that run side by side on all cores. The rest are there for --strategy.
const Strategy STRATEGIES[] = {
    {true, 3, 25, NW, true, false, 2},
    {true, 10, 25, NW, false, false, 2},
    {false, 3, 0, NW, false, true},
    {true, 1, 0, NW, true, true},
    {true, 10, 25, NW, false, false, 1},
    {true, 3, 25, NW, true, false, 1},
    {true, 3, 25, NW, true, false},
    {false, 10, 0, NO},
    {true, 3, 25, NW},
    {false, 3, 0, NW, true, false},
    {false, 3, 25, NW, false, true},
    {true, 3, 25, NW, false, true},
    {false, 3, 0, NO},
    {false, 3, 0, NP},
    {true, 3, 0, NO},
    {false, 1, 0, NO},
    {true, 3, 25, NO},
    {true, 3, 25, NP},
    {true, 1, 0, NO},
    {false, 3, 25, NO},
    {true, 10, 0, NO},
    {false, 3, 0, NW},
    {true, 3, 0, NW},
    {true, 10, 25, NW},
    {true, 3, 25, NW, false, false, 1},
    {false, 3, 0, NW, false, false, 1},
};

// One search: its books, its starting world and the threads on it.
struct Search {
    Books books;
    Bytes base;
    std::vector<std::unique_ptr<Worker>> workers;
};

const int STRATEGY_COUNT = int(sizeof STRATEGIES / sizeof STRATEGIES[0]);
// From six threads up, the threads go to these in order, round and round,
// except that the last keeps a single thread. Between them they solve every
// shipped level quickly. The third search runs twice, on books of its own:
// with several threads on one search the states they reach first differ
// from run to run, and on the big levels that decides between a quick
// answer and a slow one; alone on one thread it takes the same path every
// time.
const int PORTFOLIO[] = {0, 1, 2, 3, 4, 2};
const int PORTFOLIO_SIZE = int(sizeof PORTFOLIO / sizeof PORTFOLIO[0]);

// Up to five threads, each search runs on one thread (so it takes the same
// path every time), and a thread that serves several takes turns between
// them, each getting its share of that thread. Every search has at least
// the share of a thread on more threads that it has on fewer, so what
// fewer threads find, more threads find as well. The fourth search finds
// most of the big caves (hard12, medium12, pack2_09, hard04) and the second
// medium01, each in 20 s or so alone, so one and two threads give them the
// most; the fifth finds pack1_05 and medium02 and the first hard07 and
// hard06 in a few seconds. The third (quickest on pack2_08, which the
// second and fourth find too) joins from three threads up.
struct Member {
    int search;  // into STRATEGIES
    int share;
};
using Lanes = std::vector<std::vector<Member>>;
const Lanes SMALL[] = {
    {{{3, 7}, {1, 7}, {0, 1}, {4, 1}}},
    {{{3, 6}, {4, 1}}, {{1, 12}, {0, 1}}},
    {{{3, 1}}, {{1, 1}}, {{0, 1}, {4, 1}, {2, 1}}},
    {{{3, 1}}, {{1, 1}}, {{0, 1}, {4, 1}}, {{2, 1}}},
    {{{0, 1}}, {{1, 1}}, {{2, 1}}, {{3, 1}}, {{4, 1}}},
};
const int SMALL_MAX = int(sizeof SMALL / sizeof SMALL[0]);

// Which searches run (their strategies) and which of them each thread
// serves, with its share of that thread.
struct Layout {
    std::vector<int> strategies;
    std::vector<std::vector<int>> lanes;   // per thread: indices into strategies
    std::vector<std::vector<int>> shares;  // per thread: the share of each
};

Layout layoutFor(int threads, int only) {
    Layout l;
    if (only >= 0) {
        l.strategies = {only};
        l.lanes.assign(size_t(threads), {0});
    } else if (threads <= SMALL_MAX) {
        for (const auto& lane : SMALL[threads - 1]) {
            l.lanes.emplace_back();
            l.shares.emplace_back();
            for (const Member& m : lane) {
                l.lanes.back().push_back(int(l.strategies.size()));
                l.shares.back().push_back(m.share);
                l.strategies.push_back(m.search);
            }
        }
    } else {
        l.strategies.assign(PORTFOLIO, PORTFOLIO + PORTFOLIO_SIZE);
        for (int t = 0; t < threads; t++)
            l.lanes.push_back({t < PORTFOLIO_SIZE ? t : (t - PORTFOLIO_SIZE) % (PORTFOLIO_SIZE - 1)});
    }
    if (l.shares.empty())
        for (const auto& lane : l.lanes) l.shares.emplace_back(lane.size(), 1);
    return l;
}

// Over the memory bound, the search holding the most gives up so that the
// others go on; false when no other one is left.
bool dropBiggest(std::vector<std::unique_ptr<Search>>& searches) {
    Search* big = nullptr;
    size_t most = 0;
    int live = 0;
    for (auto& sp : searches) {
        if (sp->books.stop) continue;
        live++;
        std::lock_guard<std::mutex> l(sp->books.lock);
        const size_t m = sp->books.memory();
        if (!big || m > most) big = sp.get(), most = m;
    }
    if (live < 2) return false;
    std::lock_guard<std::mutex> l(big->books.lock);
    big->books.release();
    return true;
}

}  // namespace

int strategyCount() { return STRATEGY_COUNT; }

std::vector<std::vector<int>> portfolio(int threads) {
    threads = std::max(1, std::min(threads, MAX_THREADS));
    const Layout l = layoutFor(threads, -1);
    std::vector<std::vector<int>> out;
    for (const auto& lane : l.lanes) {
        out.emplace_back();
        for (int i : lane) out.back().push_back(l.strategies[size_t(i)]);
    }
    return out;
}

size_t defaultSolveMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 4096;
    // Half the machine: the editor and the desktop keep the rest.
    return std::max<size_t>(64, size_t(pages) / 2 * size_t(pageSize) >> 20);
}

std::string strategyName(int i) {
    if (i < 0 || i >= STRATEGY_COUNT) return "";
    const Strategy& s = STRATEGIES[i];
    static const char* const WALKS[] = {"", ", estimate crosses what can be cleared",
                                        ", estimate crosses what can be cleared and tours the crystals"};
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s walks, weight %g, lying bonus %d%s%s%s%s",
                  s.soilWalk ? "soil" : "free-cell", s.weight, s.lyingBonus,
                  s.novelty == Novelty::Player  ? ", novelty"
                  : s.novelty == Novelty::World ? ", world novelty"
                                                : "",
                  s.bucket ? " by estimate" : "", s.pairs ? " and pairs" : "", WALKS[s.estimateKind]);
    return buf;
}

SolveResult solveLevel(const std::string& levelPath, const SolveOptions& opt) {
    SolveResult res;
    // What the caller already holds (a test runner, the editor) is not the
    // search's: the bound is on what the process gains from here on.
    const size_t residentBefore = residentBytes();
    const auto t0 = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    int threads = opt.threads > 0 ? opt.threads : int(std::thread::hardware_concurrency());
    threads = std::max(1, std::min(threads, MAX_THREADS));
    // The fewest steps need one exhaustive search; otherwise the threads
    // are spread over searches that walk and weigh differently.
    const bool pick = opt.strategy >= 0 && opt.strategy < STRATEGY_COUNT;
    const Layout layout = layoutFor(threads, pick ? opt.strategy : opt.shortest ? PORTFOLIO[0] : -1);
    const int searchCount = int(layout.strategies.size());
    std::atomic<bool> halt{false};
    std::vector<std::unique_ptr<Search>> searches;
    for (int n = 0; n < searchCount; n++) {
        const int i = layout.strategies[size_t(n)];
        searches.emplace_back(new Search());
        Search& s = *searches.back();
        s.books.halt = &halt;
        s.books.soilWalk = STRATEGIES[i].soilWalk;
        s.books.lyingBonus = opt.shortest ? 0 : STRATEGIES[i].lyingBonus;
        s.books.novelty = opt.shortest ? Novelty::Off : STRATEGIES[i].novelty;
        s.books.bucket = STRATEGIES[i].bucket;
        s.books.estimateKind = STRATEGIES[i].estimateKind;
        s.books.pairs = STRATEGIES[i].pairs && s.books.novelty == Novelty::World;
        if (s.books.pairs) s.books.pairBits.assign(size_t(1) << (PAIR_BITS_LOG - 6), 0);
        s.books.weight = opt.shortest                          ? 0
                         : i == PORTFOLIO[0] && opt.weight > 0 ? opt.weight
                                                               : STRATEGIES[i].weight;
    }
    std::vector<std::vector<Worker*>> lanes(layout.lanes.size());
    for (size_t t = 0; t < layout.lanes.size(); t++)
        for (int n : layout.lanes[t]) {
            Search& s = *searches[size_t(n)];
            s.workers.emplace_back(new Worker(s.books, s.base, opt));
            lanes[t].push_back(s.workers.back().get());
            if (s.workers.back()->load(levelPath) != 0) {
                res.status = SolveStatus::NotRead;
                res.message = statusLine(res, opt.memoryMB);
                return res;
            }
            if (!s.workers.back()->playOpening(opt.opening)) {
                res.status = SolveStatus::NoSolution;
                res.message = "the opening kills the player";
                return res;
            }
        }
    Worker& first = *searches[0]->workers[0];
    if (first.completedNow()) {
        res.status = SolveStatus::Solved;
        res.message = statusLine(res, opt.memoryMB);
        return res;
    }
    for (auto& sp : searches) {
        Search& s = *sp;
        s.workers[0]->saveState(s.base);
        s.books.nodes.push_back({-1, 0, 0, 0});
        s.books.packed.push_back(pack(s.base, s.base));
        s.books.open.push({0, s.books.seq++, 0});
        s.books.seen.emplace(s.workers[0]->hashNow(), 0);
        s.books.bestEstimate = s.workers[0]->estimateNow(s.books.lyingBonus, s.books.estimateKind);
        s.workers[0]->baseKinds(s.books.baseKind);
    }

    std::vector<std::thread> pool;
    const std::vector<std::vector<int>>& shares = layout.shares;
    for (size_t t = 0; t < lanes.size(); t++)
        pool.emplace_back([&lanes, &shares, t] { runShared(lanes[t], shares[t]); });
    const size_t limit = opt.memoryMB << 20;
    auto snapshot = [&] {
        SolveProgress p;
        p.bestEstimate = 1 << 30;
        for (auto& sp : searches) {
            Books& b = sp->books;
            std::lock_guard<std::mutex> l(b.lock);
            p.expanded += b.expanded;
            p.stored += long(b.seen.size());
            p.bestEstimate = std::min(p.bestEstimate, b.bestEstimate);
            p.memoryBytes += b.memory();
        }
        // The bound is on what the process took on for the search, slack and
        // all; the books' own count stands in where that cannot be read.
        const size_t resident = residentBytes();
        if (resident > residentBefore) p.memoryBytes = std::max(p.memoryBytes, resident - residentBefore);
        p.seconds = elapsed();
        p.statesPerSecond = p.seconds > 0 ? p.expanded / p.seconds : 0;
        return p;
    };
    auto lastReport = Clock::now();
    SolveStatus why = SolveStatus::NoSolution;
    bool dropped = false;  // a search gave up for memory: not every state was tried
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool allOver = true;
        for (auto& sp : searches) allOver = allOver && sp->books.stop;
        if (allOver || halt) break;
        SolveProgress p = snapshot();
        if (opt.cancel && opt.cancel->load()) why = SolveStatus::Cancelled;
        else if (opt.seconds > 0 && p.seconds >= opt.seconds) why = SolveStatus::TimeUp;
        else if (p.memoryBytes > limit) {
            if (dropBiggest(searches)) dropped = true, returnFreedMemory();
            else why = SolveStatus::OutOfMemory;
        }
        if (why != SolveStatus::NoSolution) break;
        if (opt.progress && Clock::now() - lastReport >= std::chrono::seconds(1)) {
            opt.progress(p);
            lastReport = Clock::now();
        }
    }
    if (why == SolveStatus::NoSolution && dropped) why = SolveStatus::OutOfMemory;
    halt = true;
    for (auto& sp : searches) {
        std::lock_guard<std::mutex> l(sp->books.lock);
        sp->books.wake.notify_all();
    }
    for (std::thread& t : pool) t.join();
    res.last = snapshot();
    res.last.threads = threads;
    Search* winner = nullptr;
    for (auto& sp : searches) {
        for (auto& w : sp->workers) res.last.simulatedSteps += w->simSteps();
        if (!winner && sp->books.found >= 0) winner = sp.get();
    }
    res.status = winner ? SolveStatus::Solved : why;
    if (winner) {
        const Books& books = winner->books;
        std::vector<int> chain;
        res.keys = opt.opening;
        for (int n = books.found; n > 0; n = books.nodes[n].parent) chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Node& nd = books.nodes[*it];
            for (int k = 0; k < nd.moveCount; k++) {
                const ScriptSpan& s = books.arena[nd.movesAt + k];
                if (!res.keys.spans.empty() && res.keys.spans.back().keys == s.keys)
                    res.keys.spans.back().steps += s.steps;
                else res.keys.spans.push_back(s);
            }
        }
        // The answer is played once more from the start, exactly as gdplay
        // run plays it; a search that went wrong must not claim success.
        res.steps = first.replay(levelPath, res.keys);
        if (res.steps < 0) {
            res.status = SolveStatus::NoSolution;
            res.keys.spans.clear();
            res.message = "internal error: the script found does not complete the level";
            return res;
        }
    }
    res.message = statusLine(res, opt.memoryMB);
    return res;
}

// ---- the moves one state at a time ----

struct MoveProbe::Impl {
    Books books;
    Bytes base, scratch;
    SolveOptions opt;
    std::atomic<bool> halt{false};
    std::unique_ptr<Worker> worker;
    std::string start;
    uint64_t startHash = 0;
    std::string path;
};

MoveProbe::MoveProbe() : impl_(new Impl) {}
MoveProbe::~MoveProbe() = default;

int MoveProbe::load(const std::string& path, bool soilWalk) {
    Impl& m = *impl_;
    m.books.halt = &m.halt;
    m.books.soilWalk = soilWalk;
    m.path = path;
    m.worker.reset(new Worker(m.books, m.base, m.opt));
    if (int r = m.worker->load(path)) return r;
    m.worker->saveState(m.base);
    m.start = pack(m.base, m.base);
    m.startHash = m.worker->hashNow();
    return 0;
}

void MoveProbe::setDirectWalks(bool on) { impl_->books.directWalks = on; }

const std::string& MoveProbe::start() const { return impl_->start; }
uint64_t MoveProbe::startHash() const { return impl_->startHash; }

std::vector<uint64_t> MoveProbe::trajectory(const KeyScript& keys, bool* completed) {
    *completed = false;
    Sim sim;
    std::vector<uint64_t> out;
    if (sim.load(impl_->path) != 0) return out;
    out.push_back(stateHash(sim));
    for (const ScriptSpan& s : keys.spans)
        for (int i = 0; i < s.steps; i++) {
            sim.step(s.keys);
            out.push_back(stateHash(sim));
            if (sim.dead()) return out;
            if (sim.completed()) {
                *completed = true;
                return out;
            }
        }
    return out;
}

std::vector<MoveProbe::Next> MoveProbe::next(const std::string& state, bool afterWait) {
    Impl& m = *impl_;
    std::vector<Next> out;
    Bytes here;
    unpack(state, m.base, here);
    m.worker->expandInto(here, afterWait, [&](const std::vector<ScriptSpan>& moves, int steps, bool done) {
        Next n;
        n.moves = moves;
        n.steps = steps;
        n.done = done;
        if (!done) {
            n.hopeless = m.worker->hopelessNow();
            n.hash = m.worker->hashNow();
            m.worker->saveState(m.scratch);
            n.state = pack(m.scratch, m.base);
        }
        out.push_back(std::move(n));
    });
    return out;
}

MoveProbe::Facts MoveProbe::facts(const std::string& state) {
    Bytes here;
    unpack(state, impl_->base, here);
    impl_->worker->restoreState(here);
    return impl_->worker->factsNow();
}
