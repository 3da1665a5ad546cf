// One frame of the level: grid, decorations, figures, effects and status.
#include "gfx/gamescreen.h"

#include <cstring>
#include <string>

#include "core/gamestate.h"
#include "core/language.h"
#include "gfx/cells.h"
#include "gfx/colourmarks.h"
#include "gfx/effects.h"
#include "gfx/fonts.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

static inline bool validCellNumber(int n) { return n >= 0 && n < CELL_COUNT; }

int titleX(int n) {
    // Signed, so a long title starts at the left edge instead of wrapping.
    int x = (screenWidth - 16 * n + 16) / 2;
    return x < 0 ? 0 : x;
}

void drawObject(const LevelObject* o, int frame) {
    if (!o || !validCellNumber(o->kind)) return;
    Cell& cell = cellTable[o->kind];
    int f = frame == -1 ? o->frame : frame;
    switch (kindDrawing(o->kind)) {
    case KindDrawing::ByDirection:
        // The passed frame is not used: the roll follows the direction of travel.
        f = o->dx > 0 ? o->frame : o->dx < 0 ? o->frameCount - o->frame - 1 : 0;
        drawCell(cell, o->x, o->y, f);
        break;
    case KindDrawing::Raised: drawCell(cell, o->x, o->y - CELL_SIZE, f); break;
    case KindDrawing::Plain: drawCell(cell, o->x, o->y, f); break;
    }
    if (options.colourMarks) drawColourMark(o->kind, o->x, o->y);
}

static int monsterCell(int kind) { return monsterPicture(kind); }

void drawMonsters(const MonsterSet* m) {
    if (!m) return;
    for (int i = 0; i < m->monsterCount && i < MONSTER_SLOTS; i++) {
        const Monster& q = m->slots[i];
        if (q.active != 1) continue;
        Cell& c = cellTable[monsterCell(q.kind)];
        advanceCellAnimation(c);
        drawCell(c, q.x, q.y, -1);
        if (options.colourMarks) drawColourMark(monsterCell(q.kind), q.x, q.y);
    }
}

// A facing other than left, up or down falls to the default cell. The second figure's cells lie 20
// above the first's, such as 309 and 329.
static int figureCell(int facing) {
    const bool man = options.playerFigure == 0;
    switch (facing) {
    case Facing::Left: return man ? 309 : 329;
    case Facing::Up: return man ? 303 : 323;
    case Facing::Down: return man ? 306 : 326;
    default: return man ? 300 : 320;
    }
}

void drawPlayer(const Player* p) {
    if (!p) return;
    if (p->dead) {
        drawCell(cellTable[75], p->x, p->y, -1);
        return;
    }
    Cell& c = cellTable[figureCell(p->facing)];
    advanceCellAnimation(c);
    // A figure at rest is held on frame 1, while a moving one shows the cell's running frame. The
    // animation is advanced in both cases.
    drawCell(c, p->x, p->y, (p->dx == 0 && p->dy == 0) ? 1 : -1);
}

// Layer 0 is drawn before the monsters and the player and layer 1 after them, so layer 1 covers
// the figures. A decoration with another layer number is not shown.
static void drawDecorations(const Level* level, int layer) {
    for (int i = 0; i < level->decorationCount && i < MAX_DECORATIONS; i++) {
        const Decoration& d = level->decorations[i];
        if (d.layer == layer && validCellNumber(d.cell)) drawCell(cellTable[d.cell], d.x, d.y, -1);
    }
}

static void drawStatus(const Level* level) {
    selectFont(2);
    int n = static_cast<int>(strnlen(level->title, sizeof level->title));
    // A saved LEVEL or GOTCRYSTALS may hold any value: count wide.
    drawWavyText(titleX(n), 4, 5, "%lld. %s", game.levelIndex + 1LL, level->title);

    selectFont(1);
    drawText(2, screenHeight - 36, "%s", tr("NEED TO COMPLETE:"));
    const long long remaining = static_cast<long long>(level->crystalTarget) - game.crystalsCollected;
    if (remaining > 14) {
        drawCell(cellTable[72], 282, screenHeight - 40, -1);
        drawText(325, screenHeight - 36, "%lld", remaining);
        return;
    }
    const int m = level->crystalTarget < 14 ? level->crystalTarget : 14;
    for (int j = 0; j < m; j++) {
        const bool collected = j <= m - remaining - 1;
        drawCell(cellTable[collected ? 77 : 72], 282 + 32 * j, screenHeight - 40, -1);
    }
}

// The right edge of what the status row shows of the crystal count.
static int crystalCountRight(const Level* level) {
    const long long remaining = static_cast<long long>(level->crystalTarget) - game.crystalsCollected;
    if (remaining > 14) return 325 + 16 * static_cast<int>(std::to_string(remaining).size()) + 1;
    const int m = level->crystalTarget < 14 ? level->crystalTarget : 14;
    return m > 0 ? 282 + 32 * (m - 1) + 40 : 282;
}

void readoutPlace(const Level* level, int n, int* x, int* y, int* advance) {
    const int right = screenWidth - 6;
    const int clear = level ? crystalCountRight(level) + 12 : 0;
    for (int a : {16, 12}) {
        const int width = n > 0 ? a * (n - 1) + 17 : 0;
        if (right - width >= clear) {
            *x = right - width;
            *y = screenHeight - 36;
            *advance = a;
            return;
        }
    }
    *advance = 12;
    *x = right - (n > 0 ? 12 * (n - 1) + 17 : 0);
    *y = 8;
}

// The order of the calls is the stacking order: what is drawn later covers what is already there,
// so moving a call changes what hides what.
void drawGameScreen(Level* level) {
    if (!level) return;
    for (const GridSlot& s : level->grid)
        if (s.object) drawObject(s.object, -1);
    drawDecorations(level, 0);
    drawMonsters(level->monsters);
    drawPlayer(game.player);
    drawDecorations(level, 1);
    // A demo level gets three fixed cells and leaves here, so neither effects nor status are drawn
    // for it.
    if (level->isDemo) {
        drawCell(cellTable[202], 160, 77, -1);
        drawCell(cellTable[300], 160, 40, 1);
        drawCell(cellTable[329], 600, 40, 1);
        return;
    }
    drawEffects();
    drawStatus(level);
}
