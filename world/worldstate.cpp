#include "world/worldstate.h"

#include <cstring>

#include "core/gamestate.h"

void WorldState::forgetPictures() {
    for (LevelObject& o : pool) {
        o.frame = 0;
        o.nextFrameTime = 0;
    }
}

// Grid references travel as byte offsets into the pool: no division on the
// way out, no multiplication on the way back.
void saveWorldState(const Level& lv, WorldState* out) {
    const char* base = reinterpret_cast<const char*>(lv.pool);
    for (int i = 0; i < GRID_SLOTS; i++) {
        const GridSlot& g = lv.grid[i];
        out->grid[i].reserved = g.reserved;
        out->grid[i].object =
            g.object ? static_cast<int32_t>(reinterpret_cast<const char*>(g.object) - base) + 1 : 0;
    }
    std::memcpy(static_cast<void*>(out->pool), lv.pool, sizeof lv.pool);
    std::memcpy(out->freeList, lv.freeList, sizeof lv.freeList);
    out->freeCount = lv.freeCount;
    out->lastStepTime = lv.lastStepTime;
    out->hasMonsters = lv.monsters != nullptr;
    if (lv.monsters) out->monsters = *lv.monsters;
    else out->monsters = MonsterSet();
    const Player* p = lv.state ? lv.state->player : nullptr;
    out->hasPlayer = p != nullptr;
    if (p) out->player = *p;
    else out->player = Player();
    out->crystalsCollected = lv.state ? lv.state->crystalsCollected : 0;
}

void restoreWorldState(Level& lv, const WorldState& in) {
    char* base = reinterpret_cast<char*>(lv.pool);
    constexpr int32_t poolEnd = static_cast<int32_t>(sizeof lv.pool);
    for (int i = 0; i < GRID_SLOTS; i++) {
        const WorldState::Slot& s = in.grid[i];
        lv.grid[i].reserved = s.reserved;
        lv.grid[i].object = s.object > 0 && s.object < poolEnd
                                ? reinterpret_cast<LevelObject*>(base + s.object - 1)
                                : nullptr;
    }
    std::memcpy(static_cast<void*>(lv.pool), in.pool, sizeof lv.pool);
    std::memcpy(lv.freeList, in.freeList, sizeof lv.freeList);
    lv.freeCount = in.freeCount;
    lv.lastStepTime = in.lastStepTime;
    lv.stepping = nullptr;
    lv.steppingRemoved = 0;
    if (lv.monsters && in.hasMonsters) *lv.monsters = in.monsters;
    if (lv.state) {
        if (lv.state->player && in.hasPlayer) *lv.state->player = in.player;
        lv.state->crystalsCollected = in.crystalsCollected;
    }
}

static inline void mix(uint64_t& h, int64_t v) { hashMix(h, v); }

uint64_t hashWorldState(const Level& lv) {
    uint64_t h = 1469598103934665603ULL;
    const int32_t now = lv.lastStepTime;
    for (int i = 0; i < GRID_SLOTS; i++) {
        const GridSlot& s = lv.grid[i];
        if (!s.object) {
            if (s.reserved) mix(h, i * 2 + 1);
            continue;
        }
        const LevelObject* o = s.object;
        mix(h, i * 2 + (s.reserved ? 1 : 0));
        mix(h, o->kind);
        mix(h, (int64_t(o->x) << 20) ^ o->y);
        mix(h, (o->dx + 8) * 64 + (o->dy + 8) * 4 + (o->lastDx + 2));
        mix(h, o->triggerTime ? 1000000 + int64_t(o->triggerTime) - now : 0);
        mix(h, o->frozenUntil ? 1000000 + int64_t(o->frozenUntil) - now : 0);
        if (o->targetCol >= 0) mix(h, o->targetCol * 100 + o->targetRow);
    }
    if (const MonsterSet* ms = lv.monsters) {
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
    const RunRecord* run = lv.state;
    if (const Player* pl = run ? run->player : nullptr) {
        mix(h, (int64_t(pl->x) << 20) ^ pl->y);
        mix(h, (pl->dx + 8) * 64 + pl->dy + 8);
        // Live states (all the solver ever compares) hash as they always did.
        if (pl->dead) mix(h, -2);
    }
    mix(h, run ? run->crystalsCollected : 0);
    return h;
}
