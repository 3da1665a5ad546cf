// gdplay solve: searches the player's choices on the real simulation. At
// each decision the player walks one cell in a direction (20 steps) or waits
// 10 steps; every resulting world state is hashed so it is expanded once.
// Best-first with a weight on the distance to the next crystal; weight 0 is
// a plain shortest-first search.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/gdplay/levelplay.h"
#include "tools/gdplay/levels.h"
#include "world/monsters.h"

namespace {

constexpr int MOVE_STEPS = 20;
constexpr int WAIT_STEPS = 10;
const uint8_t ACTION_KEYS[5] = {PLAY_LEFT, PLAY_RIGHT, PLAY_UP, PLAY_DOWN, 0};
const int ACTION_STEPS[5] = {MOVE_STEPS, MOVE_STEPS, MOVE_STEPS, MOVE_STEPS, WAIT_STEPS};
const int ACTION_DC[5] = {-1, 1, 0, 0, 0};
const int ACTION_DR[5] = {0, 0, -1, 1, 0};

// The whole mutable world in one flat block: the level record (its object
// pool included, so grid references stay valid when copied back into the
// same record), the monsters, the player and the clocks.
struct World {
    std::vector<unsigned char> bytes;
};

size_t worldSize() { return sizeof(Level) + sizeof(MonsterSet) + sizeof(Player) + 8; }

void capture(const LevelPlay& p, std::vector<unsigned char>& out) {
    out.resize(worldSize());
    unsigned char* d = out.data();
    std::memcpy(d, static_cast<const void*>(p.level), sizeof(Level));
    d += sizeof(Level);
    if (p.level->monsters)
        std::memcpy(d, static_cast<const void*>(p.level->monsters), sizeof(MonsterSet));
    d += sizeof(MonsterSet);
    std::memcpy(d, static_cast<const void*>(p.player), sizeof(Player));
    d += sizeof(Player);
    std::memcpy(d, &p.level->lastStepTime, 4);
    std::memcpy(d + 4, &p.s.state.crystalsCollected, 4);
}

void restore(LevelPlay& p, const std::vector<unsigned char>& in) {
    const unsigned char* s = in.data();
    MonsterSet* keep = p.level->monsters;
    std::memcpy(static_cast<void*>(p.level), s, sizeof(Level));
    p.level->monsters = keep;
    s += sizeof(Level);
    if (keep) std::memcpy(static_cast<void*>(keep), s, sizeof(MonsterSet));
    s += sizeof(MonsterSet);
    std::memcpy(static_cast<void*>(p.player), s, sizeof(Player));
    s += sizeof(Player);
    std::memcpy(&p.level->lastStepTime, s, 4);
    std::memcpy(&p.s.state.crystalsCollected, s + 4, 4);
}

// States are stored as the XOR against the starting world, with runs of
// zero bytes squeezed: most of a level never changes.
std::string pack(const std::vector<unsigned char>& w, const std::vector<unsigned char>& base) {
    std::string out;
    size_t n = w.size(), i = 0;
    while (i < n) {
        size_t z = i;
        while (z < n && z - i < 65535 && w[z] == base[z]) z++;
        size_t l = z;
        while (l < n && l - z < 65535 && w[l] != base[l]) l++;
        uint16_t zr = uint16_t(z - i), lr = uint16_t(l - z);
        out.append(reinterpret_cast<char*>(&zr), 2);
        out.append(reinterpret_cast<char*>(&lr), 2);
        for (size_t k = z; k < l; k++) out.push_back(char(w[k] ^ base[k]));
        i = l;
    }
    return out;
}

void unpack(const std::string& s, const std::vector<unsigned char>& base,
            std::vector<unsigned char>& w) {
    w = base;
    size_t i = 0, p = 0;
    while (p + 4 <= s.size()) {
        uint16_t zr, lr;
        std::memcpy(&zr, s.data() + p, 2);
        std::memcpy(&lr, s.data() + p + 2, 2);
        p += 4;
        i += zr;
        for (size_t k = 0; k < lr; k++) w[i + k] ^= static_cast<unsigned char>(s[p + k]);
        i += lr;
        p += lr;
    }
}

inline void mix(uint64_t& h, int64_t v) {
    h ^= uint64_t(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
}

// What decides the future: positions, moves, timers relative to the clock.
// Animation frames and the facing only change the picture.
uint64_t stateHash(const LevelPlay& p) {
    uint64_t h = 1469598103934665603ULL;
    const Level* lv = p.level;
    for (int i = 0; i < GRID_SLOTS; i++) {
        const GridSlot& s = lv->grid[i];
        if (!s.object) {
            if (s.reserved) mix(h, i * 2 + 1);
            continue;
        }
        const LevelObject* o = s.object;
        mix(h, i * 2 + (s.reserved ? 1 : 0));
        mix(h, o->kind);
        mix(h, (int64_t(o->x) << 20) ^ o->y);
        mix(h, (o->dx + 8) * 64 + (o->dy + 8) * 4 + (o->lastDx + 2));
        if (o->triggerTime) mix(h, 100000 + o->triggerTime - lv->lastStepTime);
        if (o->frozenUntil) mix(h, 200000 + o->frozenUntil - lv->lastStepTime);
        if (o->targetCol >= 0) mix(h, o->targetCol * 100 + o->targetRow);
    }
    if (const MonsterSet* ms = lv->monsters) {
        for (int i = 0; i < ms->monsterCount; i++) {
            const Monster& m = ms->slots[i];
            if (m.active != 1) {
                mix(h, -1);
                continue;
            }
            mix(h, (int64_t(m.x) << 20) ^ m.y);
            mix(h, (m.dx + 8) * 1000 + (m.dy + 8) * 100 + (m.lastDx + 8) * 10 + m.lastDy + 8);
        }
    }
    const Player* pl = p.player;
    mix(h, (int64_t(pl->x) << 20) ^ pl->y);
    mix(h, (pl->dx + 8) * 64 + pl->dy + 8);
    mix(h, p.crystals());
    return h;
}

bool isGemKind(int k) { return k == 70 || k == 71 || k == 72 || k == 88 || k == 89; }

// Crystals still to be had: lying on the grid, in seeds, in live Droppers
// and Bursters. Below the target the state is hopeless.
int crystalsAvailable(const LevelPlay& p) {
    int n = p.crystals();
    for (const GridSlot& s : p.level->grid) {
        if (!s.object) continue;
        int k = s.object->kind;
        if (isGemKind(k) || k == ObjectKind::CrystalSeed || k == ObjectKind::Crystallizing) n++;
    }
    if (const MonsterSet* ms = p.level->monsters)
        for (int i = 0; i < ms->monsterCount; i++) {
            if (ms->slots[i].active != 1) continue;
            if (ms->slots[i].kind == MonsterKind::Dropper) n += 1;
            if (ms->slots[i].kind == MonsterKind::Burster) n += 9;
        }
    return n;
}

// Walking distance to the nearest crystal over free cells, soil and crystals;
// when too few crystals lie about, crystal seeds count as goals too.
int crystalDistance(const LevelPlay& p) {
    int gems = 0;
    for (const GridSlot& s : p.level->grid)
        if (s.object && isGemKind(s.object->kind)) gems++;
    bool seedsToo = gems < p.target() - p.crystals();
    int start = p.player->row * GRID_COLS + p.player->col;
    if (start < 0 || start >= GRID_SLOTS) return 40;
    int dist[GRID_SLOTS];
    for (int& d : dist) d = -1;
    int queue[GRID_SLOTS], qh = 0, qt = 0;
    dist[start] = 0;
    queue[qt++] = start;
    while (qh < qt) {
        int c = queue[qh++];
        const LevelObject* o = p.level->grid[c].object;
        if (o && isGemKind(o->kind) && c != start) return dist[c];
        int col = c % GRID_COLS, row = c / GRID_COLS;
        static const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; k++) {
            int nc = col + dc[k], nr = row + dr[k];
            if (!insideGrid(nc, nr)) continue;
            int n = nr * GRID_COLS + nc;
            if (dist[n] >= 0) continue;
            const LevelObject* no = p.level->grid[n].object;
            if (seedsToo && no && no->kind == ObjectKind::CrystalSeed) return dist[c] + 1;
            if (no && no->objectClass != ObjectClass::Soil && no->objectClass != ObjectClass::Gem)
                continue;
            dist[n] = dist[c] + 1;
            queue[qt++] = n;
        }
    }
    return 40;
}

// A walk that can only bump into a plain wall changes nothing but the
// figure's facing: leave it out.
bool moveWorthTrying(const LevelPlay& p, int a) {
    if (a == 4) return true;
    const Player* pl = p.player;
    if (pl->dx || pl->dy) return a == 0;  // keys are not read mid-move: try once
    int tc = pl->col + ACTION_DC[a], tr = pl->row + ACTION_DR[a];
    if (!insideGrid(tc, tr)) return false;
    const LevelObject* o = p.level->grid[tr * GRID_COLS + tc].object;
    if (!o) return true;
    int bc = tc + ACTION_DC[a], br = tr + ACTION_DR[a];
    bool bFree = insideGrid(bc, br) && !p.level->grid[br * GRID_COLS + bc].object &&
                 !p.level->grid[br * GRID_COLS + bc].reserved;
    switch (o->objectClass) {
    case ObjectClass::Soil:
    case ObjectClass::Gem: return true;
    case ObjectClass::RoundHeavy:
    case ObjectClass::FlatHeavy:
        if (o->kind == ObjectKind::Fragile) return true;
        return ACTION_DR[a] == 0 && bFree;
    default:
        if (o->kind == ObjectKind::PushBlock) return bFree;
        return o->kind == ObjectKind::GravitySwitch || o->kind == ObjectKind::GravitySwitchFlipped;
    }
}

struct Node {
    int parent;
    int action;  // index into the action tables, -1 for the root
};

struct OpenItem {
    double prio;
    int64_t seq;
    int node;
    bool operator<(const OpenItem& o) const {
        return prio != o.prio ? prio > o.prio : seq > o.seq;
    }
};

}  // namespace

int cmdSolve(int argc, char** argv) {
    std::string levelPath, outPath, cells, prefixPath;
    double budget = 60, weight = 3;
    long maxStates = 3000000;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) outPath = argv[++i];
        else if (a == "--budget" && i + 1 < argc) budget = std::atof(argv[++i]);
        else if (a == "--weight" && i + 1 < argc) weight = std::atof(argv[++i]);
        else if (a == "--cells" && i + 1 < argc) cells = argv[++i];
        else if (a == "--prefix" && i + 1 < argc) prefixPath = argv[++i];
        else if (a == "--max-states" && i + 1 < argc) maxStates = std::atol(argv[++i]);
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "solve: unknown option %s\n", a.c_str());
            return 2;
        } else levelPath = a;
    }
    if (levelPath.empty()) {
        std::fprintf(stderr,
                     "usage: gdplay solve LEVEL [--out KEYS] [--budget SECONDS] [--weight W]\n"
                     "                    [--cells PATH] [--prefix KEYS]\n");
        return 2;
    }
    if (useCellSheet(cells) != 0) {
        std::fprintf(stderr, "solve: cannot read cell sheet %s\n", cells.c_str());
        return 2;
    }
    LevelPlay play;
    if (play.load(levelPath) != 0) {
        std::fprintf(stderr, "solve: cannot load %s\n", levelPath.c_str());
        return 2;
    }
    // A hand-written opening, replayed before the search starts.
    KeyScript prefix;
    if (!prefixPath.empty()) {
        std::string err;
        if (loadKeyScript(prefixPath.c_str(), &prefix, &err) != 0) {
            std::fprintf(stderr, "solve: %s: %s\n", prefixPath.c_str(), err.c_str());
            return 2;
        }
        for (const ScriptSpan& s : prefix.spans)
            for (int i = 0; i < s.steps; i++) play.step(s.keys);
        if (play.dead()) {
            std::fprintf(stderr, "solve: the prefix kills the player\n");
            return 1;
        }
    }
    auto t0 = std::chrono::steady_clock::now();
    std::vector<unsigned char> base, cur;
    capture(play, base);

    std::vector<Node> nodes;
    std::vector<std::string> stored;
    std::vector<int> depthSteps;
    std::priority_queue<OpenItem> open;
    std::unordered_set<uint64_t> seen;
    int64_t seq = 0;
    nodes.push_back({-1, -1});
    stored.push_back(pack(base, base));
    depthSteps.push_back(0);
    open.push({0, seq++, 0});
    seen.insert(stateHash(play));

    long expanded = 0;
    int found = -1;
    while (!open.empty() && found < 0) {
        OpenItem it = open.top();
        open.pop();
        std::vector<unsigned char> here;
        unpack(stored[it.node], base, here);
        stored[it.node].clear();
        stored[it.node].shrink_to_fit();
        expanded++;
        if ((expanded & 255) == 0) {
            double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (el > budget || long(nodes.size()) > maxStates) break;
        }
        restore(play, here);
        bool worth[5];
        for (int a = 0; a < 5; a++) worth[a] = moveWorthTrying(play, a);
        for (int a = 0; a < 5 && found < 0; a++) {
            if (!worth[a]) continue;
            restore(play, here);
            bool died = false, done = false;
            for (int s = 0; s < ACTION_STEPS[a]; s++) {
                play.step(ACTION_KEYS[a]);
                if (play.dead()) {
                    died = true;
                    break;
                }
                if (play.completed()) {
                    done = true;
                    break;
                }
            }
            if (died) continue;
            int idx = int(nodes.size());
            if (done) {
                nodes.push_back({it.node, a});
                depthSteps.push_back(depthSteps[it.node] + ACTION_STEPS[a]);
                stored.emplace_back();
                found = idx;
                break;
            }
            if (!seen.insert(stateHash(play)).second) continue;
            if (crystalsAvailable(play) < play.target()) continue;
            nodes.push_back({it.node, a});
            int g = depthSteps[it.node] + ACTION_STEPS[a];
            depthSteps.push_back(g);
            capture(play, cur);
            stored.push_back(pack(cur, base));
            int need = play.target() - play.crystals();
            double h = need * 50.0 + crystalDistance(play);
            open.push({g / double(MOVE_STEPS) + weight * h, seq++, idx});
        }
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (found < 0) {
        std::printf("no solution: %ld states expanded, %zu seen, %.1f s\n", expanded, seen.size(),
                    elapsed);
        return 1;
    }
    std::vector<ScriptSpan> spans;
    for (int n = found; nodes[n].parent >= 0; n = nodes[n].parent)
        spans.push_back({ACTION_KEYS[nodes[n].action], ACTION_STEPS[nodes[n].action]});
    KeyScript all = prefix;
    all.spans.insert(all.spans.end(), spans.rbegin(), spans.rend());
    std::string title = play.level->title;
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r')) title.pop_back();
    std::string text = "# " + title + "\n# found by gdplay solve" +
                       (prefix.spans.empty() ? std::string() : std::string(" after a written opening")) +
                       "\n# effort: " + std::to_string(expanded) + " states\n" +
                       formatKeyScript(all);
    std::printf("solved: %ld states expanded, %d steps, %.1f s\n", expanded,
                depthSteps[found] , elapsed);
    if (outPath.empty()) {
        std::fputs(text.c_str(), stdout);
    } else {
        std::ofstream out(outPath);
        out << text;
        if (!out) {
            std::fprintf(stderr, "solve: cannot write %s\n", outPath.c_str());
            return 2;
        }
    }
    return 0;
}
