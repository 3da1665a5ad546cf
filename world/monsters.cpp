// The MonsterSet: stepping, wall hugging, deaths and the raw save section.
#include "world/monsters.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "world/grid_internal.h"
#include "world/level.h"
#include "world/object.h"

// Keeps a level's monsters in a fixed table and moves them along walls. For each live monster
// stepMonsters runs stepMonster, then crushCheck, which calls killMonster when something falls on
// it. Monsters read the grid to find their way but do not occupy its slots, so finding one means
// scanning the table, as monsterAt does. Dead monsters keep their slot with active at 0, and they
// are saved along with the rest.
int monsterAt(const Level& lv, int col, int row) {
    const MonsterSet* m = lv.monsters;
    return m ? m->monsterAt(col, row) : 0;
}

// A new monster stands still with no last direction, so its first step tries right, up, left,
// down. Starts past the 31st are dropped.
void MonsterSet::addMonsterStart(int col, int row, int kind) {
    if (monsterCount >= MONSTER_START_LIMIT) return;
    Monster& m = slots[monsterCount++];
    m = Monster{col * CELL_SIZE, row * CELL_SIZE, col, row, 0, 0, kind, 1, 0, 0};
}

// Records are ten little-endian 32-bit integers, whatever the host order.
static void decodeMonster(const unsigned char* b, Monster* m) {
    int32_t v[10];
    for (int i = 0; i < 10; i++)
        v[i] = static_cast<int32_t>(
            static_cast<uint32_t>(b[i * 4]) | static_cast<uint32_t>(b[i * 4 + 1]) << 8 |
            static_cast<uint32_t>(b[i * 4 + 2]) << 16 | static_cast<uint32_t>(b[i * 4 + 3]) << 24);
    *m = Monster{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

static void encodeMonster(const Monster& m, unsigned char* b) {
    const int32_t v[10] = {m.x, m.y, m.col, m.row, m.dx, m.dy, m.kind, m.active, m.lastDx, m.lastDy};
    for (int i = 0; i < 10; i++) {
        uint32_t u = static_cast<uint32_t>(v[i]);
        for (int k = 0; k < 4; k++) b[i * 4 + k] = static_cast<unsigned char>(u >> (8 * k));
    }
}

// A live monster stands on a grid cell, or moves towards it at the game's
// speed along one axis from at most one cell away; every saved game holds
// such records. Anything else comes from a damaged file and would walk off
// the grid.
static bool plausibleAxis(int32_t pos, int32_t cell, int32_t cells, int32_t v) {
    if (cell < 0 || cell >= cells) return false;
    int64_t diff = int64_t(cell) * CELL_SIZE - pos;
    if (v == 0) return diff == 0;
    if (v != moveSpeed && v != -moveSpeed) return false;
    return diff != 0 && (diff > 0) == (v > 0) && diff <= CELL_SIZE && diff >= -CELL_SIZE &&
           diff % moveSpeed == 0;
}

static bool plausibleMonster(const Monster& m) {
    return plausibleAxis(m.x, m.col, GRID_COLS, m.dx) && plausibleAxis(m.y, m.row, GRID_ROWS, m.dy) &&
           (m.dx == 0 || m.dy == 0);
}

void MonsterSet::readMonsterRecords(const unsigned char* records, int n, bool report) {
    for (Monster& m : slots) m.active = 0;
    monsterCount = 0;
    for (int i = 0; i < n; i++) {
        // Records beyond the table are skipped.
        if (i >= MONSTER_SLOTS) continue;
        Monster& m = slots[monsterCount++];
        decodeMonster(records + size_t(i) * sizeof(Monster), &m);
        if (m.active == 1 && !plausibleMonster(m)) {
            if (report) std::printf("Monster %d of the MONSTERS section is damaged and left out\n", i + 1);
            m.active = 0;
        }
    }
}

int MonsterSet::writeMonsterSection(PackedFile f) const {
    pfPrintf(f, "MONSTERS %d\n", monsterCount);
    unsigned char rec[sizeof(Monster)];
    int bad = 0;
    for (int i = 0; i < monsterCount; i++) {
        encodeMonster(slots[i], rec);
        if (pfWrite(rec, 1, sizeof rec, f) != sizeof rec) bad = 1;
    }
    pfPrintf(f, "\n");
    return bad;
}

void MonsterSet::stepMonsters(Level& lv) {
    for (int i = 0; i < monsterCount; i++) {
        if (slots[i].active != 1) continue;
        stepMonster(lv, i);
        crushCheck(lv, i);
    }
}

int MonsterSet::monsterAt(int col, int row) const {
    for (int i = 0; i < monsterCount; i++)
        if (slots[i].active == 1 && slots[i].col == col && slots[i].row == row) return 1;
    return 0;
}

void MonsterSet::stepMonster(const Level& lv, int i) {
    Monster& m = slots[i];
    if (m.active != 1) return;
    const int s = moveSpeed;
    // The column already names the goal while x catches up, 20 steps of 2 pixels for a cell.
    // lastDx keeps the direction for the choice made on arrival.
    if (m.dx != 0) {
        m.lastDx = m.dx;
        m.x += m.dx;
        if (m.x == m.col * CELL_SIZE) m.dx = 0;
    }
    if (m.dy != 0) {
        m.lastDy = m.dy;
        m.y += m.dy;
        if (m.y == m.row * CELL_SIZE) m.dy = 0;
    }
    if (m.dx != 0 || m.dy != 0) return;

    const int c = m.col, r = m.row;
    // Directions: 0 right, 1 left, 2 down, 3 up. Candidates in order of
    // preference by the last step: turn right around a wall end, straight
    // on, turn left, back.
    enum { R, Lf, D, U };
    int order[4];
    bool corner = false;
    if (m.lastDx == s) {
        // The wall is kept on the right-hand side, which is below when moving right. At column 5,
        // row 5 the monster turns down only if (5, 6) is free and (4, 6) is not: the wall has just
        // ended. With both free there is no wall to turn around. The next three branches are the
        // same test rotated.
        corner = isFree(lv, c, r + 1) && !isFree(lv, c - 1, r + 1);
        const int o[4] = {D, R, U, Lf};
        std::memcpy(order, o, sizeof order);
    } else if (m.lastDx == -s) {
        corner = isFree(lv, c, r - 1) && !isFree(lv, c + 1, r - 1);
        const int o[4] = {U, Lf, D, R};
        std::memcpy(order, o, sizeof order);
    } else if (m.lastDy == s) {
        corner = isFree(lv, c - 1, r) && !isFree(lv, c - 1, r - 1);
        const int o[4] = {Lf, D, R, U};
        std::memcpy(order, o, sizeof order);
    } else if (m.lastDy == -s) {
        corner = isFree(lv, c + 1, r) && !isFree(lv, c + 1, r + 1);
        const int o[4] = {R, U, Lf, D};
        std::memcpy(order, o, sizeof order);
    } else {
        corner = isFree(lv, c + 1, r);
        const int o[4] = {R, U, Lf, D};
        std::memcpy(order, o, sizeof order);
    }
    static const int stepC[4] = {1, -1, 0, 0};
    static const int stepR[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; k++) {
        int d = order[k];
        bool ok = k == 0 ? corner : isFree(lv, c + stepC[d], r + stepR[d]);
        if (!ok) continue;
        m.dx = stepC[d] * s;
        m.dy = stepR[d] * s;
        m.col = c + stepC[d];
        m.row = r + stepR[d];
        break;
    }
    // A chosen move refills these on the next step. If nothing was open they stay 0, and the next
    // step starts over with the last branch above.
    m.lastDx = 0;
    m.lastDy = 0;
}

void MonsterSet::crushCheck(Level& lv, int i) {
    const Monster& m = slots[i];
    // An object's row is already the cell it is falling into, so this catches a faller entering
    // the cell right above the monster. One at rest there has dy 0 and does not kill.
    const LevelObject* o = objectAt(lv, m.col, m.row - 1);
    if (o && o->dy > 0) killMonster(lv, i);
}

void MonsterSet::killMonster(Level& lv, int i) {
    Monster& m = slots[i];
    m.active = 0;
    worldSound(lv, SoundId::MonsterKilled);
    worldEffect(lv, ObjectKind::Explosion, 400, m.x, m.y);
    const int c = m.col, r = m.row;
    switch (m.kind) {
    case MonsterKind::Breaker: {
        static const int nb[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& d : nb)
            if (kindAt(lv, c + d[0], r + d[1]) == ObjectKind::Brittle) replaceAt(lv, c + d[0], r + d[1], -1);
        worldSound(lv, SoundId::Crack);
        break;
    }
    case MonsterKind::Dropper:
        replaceAt(lv, c, r, ObjectKind::DropperCrystal);
        worldSound(lv, SoundId::MonsterGems);
        break;
    case MonsterKind::Burster:
        crystalBurst(lv, c - 1, r - 1);
        worldSound(lv, SoundId::MonsterGems);
        break;
    default: break;
    }
}
