// How far the search's moves can follow a stored solution, and which spans
// of it they cannot express: tells where the search needs another move.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "levelkit/levelkit.h"
#include "levelkit/probe.h"
#include "world/level.h"
#include "world/player.h"

namespace {

constexpr int CELL_STEPS = CELL_SIZE / moveSpeed;
constexpr long SHOWN_STEPS = 200;  // of the stored keys in a gap
constexpr int SHOWN_SPANS = 8;

struct Held {
    std::string state;
    long index;         // step of the stored solution it equals
    bool afterWait;     // reached by waiting
    int depth;          // the search's moves from the start
    std::string trail;  // those moves
};

// A move as "R40U20", equal keys merged.
std::string moveText(const std::vector<ScriptSpan>& moves) {
    std::string out;
    for (size_t i = 0; i < moves.size();) {
        long n = 0;
        size_t j = i;
        for (; j < moves.size() && moves[j].keys == moves[i].keys; j++) n += moves[j].steps;
        out += keyName(moves[i].keys) + std::to_string(n);
        i = j;
    }
    return out;
}

bool waited(const std::vector<ScriptSpan>& moves) { return !moves.empty() && moves.back().keys == 0; }

// The stored keys of steps [from, to) as "R 20, - 7".
std::string keysBetween(const KeyScript& k, long from, long to) {
    std::string out;
    long at = 0;
    int shown = 0;
    for (const ScriptSpan& s : k.spans) {
        long a = std::max(at, from), b = std::min(at + s.steps, to);
        at += s.steps;
        if (a >= b) continue;
        if (shown++ == SHOWN_SPANS) {
            out += ", ...";
            break;
        }
        if (!out.empty()) out += ", ";
        out += keyName(s.keys) + " " + std::to_string(b - a);
    }
    return out;
}

// The span of equal keys that starts or runs at `step`: its keys and the
// steps left of it from there.
ScriptSpan spanAt(const KeyScript& k, long step) {
    long at = 0;
    for (const ScriptSpan& s : k.spans) {
        if (step < at + s.steps) return {s.keys, int32_t(at + s.steps - step)};
        at += s.steps;
    }
    return {0, 0};
}

int bits(uint8_t k) {
    int n = 0;
    for (; k; k &= uint8_t(k - 1)) n++;
    return n;
}

std::string classify(const KeyScript& keys, long from, const MoveProbe::Facts& f) {
    const ScriptSpan s = spanAt(keys, from);
    char buf[160];
    if (bits(s.keys) > 1) return "two keys held together";
    if (s.keys == 0) {
        if (f.atRest && !f.monsters) return "a wait while nothing moves";
        std::snprintf(buf, sizeof buf, "a wait of %d steps%s", int(s.steps),
                      f.atRest ? " while a monster moves" : " while things move");
        return buf;
    }
    if (!f.atRest) return "a step while things move that the search does not try";
    if (s.steps % CELL_STEPS) {
        std::snprintf(buf, sizeof buf, "a key held for %d steps, not whole cells", int(s.steps));
        return buf;
    }
    return "a walk the search does not make (to a cell that is not useful, or a step it leaves out)";
}

}  // namespace

FollowReport followSolution(const std::string& levelPath, const KeyScript& keys, const FollowOptions& opt) {
    FollowReport r;
    MoveProbe probe;
    if (probe.load(levelPath, opt.soilWalk) != 0) {
        r.error = "the level could not be read";
        return r;
    }
    bool completed = false;
    const std::vector<uint64_t> path = probe.trajectory(keys, &completed);
    if (!completed) {
        r.error = "the stored solution does not complete the level";
        return r;
    }
    r.total = long(path.size()) - 1;
    // A state that recurs counts as its latest step: the same future.
    std::unordered_map<uint64_t, long> onPath;
    for (long i = 0; i < long(path.size()); i++) onPath[path[i]] = i;

    std::unordered_set<uint64_t> seen{probe.startHash()};
    std::deque<Held> queue{{probe.start(), 0, false, 0, ""}};
    Held furthest = queue.front();
    for (;;) {
        // Breadth-first over the states on the path.
        while (!queue.empty() && !r.toEnd) {
            Held h = std::move(queue.front());
            queue.pop_front();
            r.states++;
            std::vector<MoveProbe::Next> kids = probe.next(h.state, h.afterWait);
            r.children += long(kids.size());
            for (MoveProbe::Next& n : kids) {
                if (n.done) {
                    r.toEnd = true;
                    r.moves = h.depth + 1;
                    r.trail = h.trail + moveText(n.moves);
                    break;
                }
                auto it = onPath.find(n.hash);
                if (it == onPath.end() || n.hopeless || !seen.insert(n.hash).second) continue;
                queue.push_back({std::move(n.state), it->second, waited(n.moves), h.depth + 1,
                                 h.trail + moveText(n.moves) + " "});
                if (queue.back().index > furthest.index) furthest = queue.back();
            }
        }
        if (r.toEnd) break;
        // Stuck: look off the path, fewest moves first, for a later state of it.
        FollowGap gap;
        gap.from = furthest.index;
        gap.note = classify(keys, gap.from, probe.facts(furthest.state));
        struct Off {
            std::string state;
            int depth;
            bool afterWait;
            std::string trail;
        };
        std::deque<Off> off{{furthest.state, furthest.depth, furthest.afterWait, furthest.trail + "| "}};
        std::unordered_set<uint64_t> offSeen;
        long tried = 0;
        bool rejoined = false;
        while (!off.empty() && tried < opt.bridgeStates && !rejoined) {
            Off o = std::move(off.front());
            off.pop_front();
            tried++;
            r.states++;
            std::vector<MoveProbe::Next> kids = probe.next(o.state, o.afterWait);
            r.children += long(kids.size());
            for (MoveProbe::Next& n : kids) {
                if (n.done) {
                    gap.to = r.total;
                    gap.moves = o.depth + 1 - furthest.depth;
                    r.moves = o.depth + 1;
                    r.trail = o.trail + moveText(n.moves);
                    r.toEnd = rejoined = true;
                    break;
                }
                if (n.hopeless || !offSeen.insert(n.hash).second) continue;
                auto it = onPath.find(n.hash);
                if (it != onPath.end() && it->second > furthest.index) {
                    gap.to = it->second;
                    gap.moves = o.depth + 1 - furthest.depth;
                    rejoined = true;
                    seen.insert(n.hash);
                    queue.push_back({std::move(n.state), it->second, waited(n.moves), o.depth + 1,
                                     o.trail + moveText(n.moves) + " | "});
                    furthest = queue.back();
                    break;
                }
                off.push_back(
                    {std::move(n.state), o.depth + 1, waited(n.moves), o.trail + moveText(n.moves) + " "});
            }
        }
        gap.keys =
            keysBetween(keys, gap.from, gap.to >= 0 ? gap.to : std::min(r.total, gap.from + SHOWN_STEPS));
        r.gaps.push_back(gap);
        if (!rejoined || r.toEnd) break;
    }
    r.reached = r.toEnd ? r.total : furthest.index;
    return r;
}

std::string describeFollow(const FollowReport& r) {
    if (!r.error.empty()) return r.error + "\n";
    std::string out;
    char buf[200];
    for (const FollowGap& g : r.gaps) {
        if (g.to >= 0)
            std::snprintf(buf, sizeof buf, "steps %ld-%ld: %s; rejoined after %d moves off the path\n",
                          g.from, g.to, g.note.c_str(), g.moves);
        else
            std::snprintf(buf, sizeof buf, "step %ld: %s; no move reaches the path again\n", g.from,
                          g.note.c_str());
        out += buf;
        out += "  stored keys: " + g.keys + "\n";
    }
    if (r.toEnd)
        std::snprintf(buf, sizeof buf,
                      "followed to the end: %ld steps in %d moves, %zu gaps, %ld states, %.1f moves each\n",
                      r.total, r.moves, r.gaps.size(), r.states,
                      r.states ? double(r.children) / r.states : 0.0);
    else
        std::snprintf(buf, sizeof buf, "followed %ld of %ld steps: %zu gaps, %ld states\n", r.reached,
                      r.total, r.gaps.size(), r.states);
    out += buf;
    return out;
}
