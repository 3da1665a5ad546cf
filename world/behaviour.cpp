// What objects do each simulation step, and the triggers and area effects
// that start their transformations.
#include <cstdint>

#include "core/clock.h"
#include "core/gamestate.h"
#include "audio/sound.h"
#include "gfx/celltable.h"
#include "gfx/effects.h"
#include "world/grid_internal.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/object.h"
#include "world/player.h"

int cellTime(int cell) {
    if (cell < 0 || cell >= CELL_COUNT) return 0;
    // A patched sheet may hold any delay: work wide, keep what fits.
    long long t = static_cast<long long>(cellTable[cell].frameCount - 1LL) * cellTable[cell].frameDelay;
    if (t > INT32_MAX) return INT32_MAX;
    return t > 0 ? static_cast<int>(t) : 0;
}

// 0 means "no transformation pending", so a timer must never land on it.
static int32_t timerAt(int ms) {
    long long t = static_cast<long long>(gameClock) + ms;
    if (t > INT32_MAX) t = INT32_MAX;
    return t > 0 ? static_cast<int32_t>(t) : 1;
}

// The length of a Cell's whole animation, as a timer duration.
static int wholeAnimation(const Cell& c) {
    long long t = static_cast<long long>(c.frameDelay) * c.frameCount;
    if (t > INT32_MAX) return INT32_MAX;
    return t < INT32_MIN ? INT32_MIN : static_cast<int>(t);
}

static void landingSound(int objectClass) {
    switch (objectClass) {
    case ObjectClass::RoundHeavy: playSound(7); break;
    case ObjectClass::Gem: playSound(17); break;
    case ObjectClass::FlatHeavy: playSound(0); break;
    default: break;
    }
}

static inline bool isFaller(int objectClass) {
    return objectClass == ObjectClass::RoundHeavy || objectClass == ObjectClass::FlatHeavy ||
           objectClass == ObjectClass::Gem;
}

static inline bool isPistonPushing(int kind) {
    return kind == ObjectKind::Piston || kind == ObjectKind::PistonExtending ||
           kind == ObjectKind::PistonExtended;
}

// A Dissolver that finished a move next to a Dissolvable vanishes with it.
static void dissolveTest(LevelObject* o) {
    static const int nb[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    if (o->kind != ObjectKind::Dissolver) return;
    for (const auto& d : nb) {
        if (o->kind != ObjectKind::Dissolver) break;
        int c = o->col + d[0], r = o->row + d[1];
        if (kindAt(c, r) == ObjectKind::Dissolvable) {
            objectAt(c, r)->trigger(0);
            o->trigger(0);
        }
    }
}

// Breaks a Brittle object the Roller rolls against.
static void rollerBreaks(LevelObject* o, int c) {
    if (o->kind == ObjectKind::Roller && kindAt(c, o->row) == ObjectKind::Brittle) {
        objectAt(c, o->row)->trigger(0);
        playSound(14);
    }
}

// Can a faller roll off sideways into column c (dir -1 left, +1 right)?
static bool canRollOff(const LevelObject* o, int dir) {
    int c = o->col + dir, r = o->row;
    if (!isFree(c, r) || !isFree(c, r + 1) || !holdsNoFaller(c, r - 1)) return false;
    int below = classAt(o->col, r + 1);
    if (below != ObjectClass::RoundHeavy && below != ObjectClass::Gem) return false;
    if (isPlayerAt(o->col, r + 1) || isPlayerAt(c, r) || isPlayerAt(c, r + 1)) return false;
    if (monsterAt(c, r) || monsterAt(c, r + 1)) return false;
    return true;
}

int LevelObject::stepObject() {
    // A. Vertical move.
    if (dy != 0) {
        y += dy;
        if (y == row * CELL_SIZE) {
            if (dy < 0) {
                dy = 0;
                // A piston below still holds its rod in the cell left.
                if (!isPistonPushing(kindAt(col, row + 2))) clearCell(col, row + 1, this);
            } else {
                crushPlayerAt(col, row + 1);
                dy = 0;
                clearCell(col, row - 1, this);
                int k = kindAt(col, row + 1);
                if (k != 0) landingSound(objectClass);
                if (k == ObjectKind::Bomb) {
                    objectAt(col, row + 1)->trigger(0);
                    playSound(14);
                    return 0;
                }
                if (k == ObjectKind::Brittle && kind != ObjectKind::PushBlock) {
                    objectAt(col, row + 1)->trigger(0);
                    playSound(14);
                    return 0;
                }
                if (k == ObjectKind::CrystalSeed && kind != ObjectKind::PushBlock) {
                    playSound(4);
                    objectAt(col, row + 1)->trigger(0);
                }
                if (k == ObjectKind::Teleporter) teleportVia(col, row + 1);
                dissolveTest(this);
            }
        }
    }

    // B. Sideways move.
    if (dx != 0) {
        lastDx = dx;
        x += dx;
        if (x == col * CELL_SIZE) {
            bool left = dx < 0;
            dx = 0;
            if (left) {
                clearCell(col + 1, row, this);
                if (kindAt(col, row + 1) == ObjectKind::Slider && isFree(col - 1, row)) moveLeft();
                rollerBreaks(this, col - 1);
            } else {
                clearCell(col - 1, row, this);
                if (kindAt(col, row + 1) == ObjectKind::Slider && isFree(col + 1, row)) moveRight();
                rollerBreaks(this, col + 1);
            }
            // A slide that goes on reaches the pad when it ends there.
            if (!isMoving() && kindAt(col, row + 1) == ObjectKind::Teleporter) teleportVia(col, row + 1);
            dissolveTest(this);
        }
    }

    // C. Pistons.
    if (dx == 0 && dy == 0) {
        if (kindAt(col, row + 1) == ObjectKind::Piston && isFree(col, row - 1) &&
            !isPlayerAt(col, row - 1) && !monsterAt(col, row - 1)) {
            objectAt(col, row + 1)->trigger(0);
            moveUp();
            replaceCell(col, row + 1, ObjectKind::PistonRod);
        }
        if (kind == ObjectKind::PistonExtended && objectAt(col, row - 2) == nullptr && triggerTime == 0) {
            trigger(0);
            clearCell(col, row - 1, this);
        }
    }

    // D. Timer.
    if (triggerTime > 0) {
        if (gameClock < triggerTime) return 0;
        int c = col, r = row;
        switch (kind) {
        case ObjectKind::Crystallizing:
            replaceCell(c, r, ObjectKind::Crystal);
            return 0;
        case ObjectKind::Bomb:
            playSound(22);
            explodeAt(c, r);
            return 1;
        case ObjectKind::GravitySwitch:
            replaceCell(c, r, ObjectKind::GravitySwitchFlipped);
            flipGrid();
            playSound(23);
            return 0;
        case ObjectKind::GravitySwitchFlipped:
            replaceCell(c, r, ObjectKind::GravitySwitch);
            flipGrid();
            playSound(23);
            return 0;
        case ObjectKind::PistonExtending:
            replaceCell(c, r, ObjectKind::PistonExtended);
            return 0;
        case ObjectKind::PistonRetracting:
            replaceCell(c, r, ObjectKind::Piston);
            return 0;
        default:
            return 1;
        }
    }

    // E. Freeze after a teleport.
    if (frozenUntil > 0) {
        if (gameClock < frozenUntil) return 0;
        frozenUntil = 0;
    }

    bool faller = isFaller(objectClass);

    // F. Falling.
    if (faller && dx == 0 && dy == 0 && isFree(col, row + 1) && !isPlayerAt(col, row + 1) &&
        !monsterAt(col, row + 1))
        moveDown();

    // G. A Roller rolls on.
    if (kind == ObjectKind::Roller && dx == 0 && dy == 0) {
        if (lastDx == moveSpeed && isFree(col + 1, row)) {
            moveRight();
            crushPlayerAt(col, row);
        }
        if (lastDx == -moveSpeed && isFree(col - 1, row)) {
            moveLeft();
            crushPlayerAt(col, row);
        }
        if (dx == 0 && dy == 0) lastDx = 0;
    }

    // H. Rolling off round objects and crystals, left first.
    if (faller && dx == 0) {
        if (dy == 0 && canRollOff(this, -1)) moveLeft();
        if (dx == 0 && dy == 0 && canRollOff(this, 1)) moveRight();
    }

    // I.
    if (kind != ObjectKind::Roller) lastDx = 0;
    return 0;
}

void LevelObject::trigger(int duration) {
    if (triggerTime != 0) return;
    switch (kind) {
    case ObjectKind::Brittle:
        retypeObject(this, ObjectKind::Crumbling);
        triggerTime = timerAt(cellTime(ObjectKind::Crumbling));
        break;
    case ObjectKind::CrystalSeed:
        retypeObject(this, ObjectKind::Crystallizing);
        triggerTime = timerAt(cellTime(ObjectKind::Crystallizing));
        break;
    case ObjectKind::Fragile:
        retypeObject(this, ObjectKind::Shattering);
        playSound(20);
        triggerTime = timerAt(cellTime(ObjectKind::Shattering));
        break;
    case ObjectKind::Dissolver:
        retypeObject(this, ObjectKind::Vanishing);
        triggerTime = timerAt(cellTime(ObjectKind::Vanishing));
        break;
    case ObjectKind::Dissolvable:
        playSound(19);
        retypeObject(this, ObjectKind::Vanishing);
        triggerTime = timerAt(cellTime(ObjectKind::Vanishing));
        break;
    case ObjectKind::Bomb:
        triggerTime = timerAt(250);
        break;
    case ObjectKind::GravitySwitch:
    case ObjectKind::GravitySwitchFlipped:
        triggerTime = timerAt(500);
        break;
    case ObjectKind::Piston:
        retypeObject(this, ObjectKind::PistonExtending);
        playSound(21);
        triggerTime = timerAt(cellTime(ObjectKind::PistonExtending));
        break;
    case ObjectKind::PistonExtended:
        retypeObject(this, ObjectKind::PistonRetracting);
        playSound(21);
        triggerTime = timerAt(cellTime(ObjectKind::PistonRetracting));
        break;
    default:
        triggerTime = timerAt(duration ? duration : 100);
        break;
    }
}

void LevelObject::poke() {
    if (isMoving() || triggerTime != 0) return;
    if (kind == ObjectKind::Fragile || kind == ObjectKind::GravitySwitch ||
        kind == ObjectKind::GravitySwitchFlipped)
        trigger(0);
    playSoundOnce(13);
}

void LevelObject::teleportVia(int padCol, int padRow) {
    const LevelObject* pad = objectAt(padCol, padRow);
    if (!pad) return;
    int tc = pad->targetCol, tr = pad->targetRow;
    // A pad without a target (or one outside the grid) does nothing.
    if (!insideGrid(tc, tr)) return;
    if (isMoving()) return;
    const GridSlot* target = game.currentLevel->slot(tc, tr);
    if (target->object || target->reserved) return;

    vacateGrid(0, 0);
    Cell& vanish = cellTable[ObjectKind::Vanishing];
    if (LevelObject* v = createObjectAt(col, row, ObjectKind::Vanishing))
        v->trigger(wholeAnimation(vanish));
    vanish.currentFrame = 0;

    col = tc;
    row = tr;
    x = tc * CELL_SIZE;
    y = tr * CELL_SIZE;
    placeInGrid(0, 0);
    freezeAfterTeleport();
}

void LevelObject::freezeAfterTeleport() {
    if (frozenUntil == 0) frozenUntil = timerAt(1600 / moveSpeed);
}

void triggerAt(int col, int row) {
    if (LevelObject* o = objectAt(col, row)) o->trigger(0);
}

static void blast(int col, int row) {
    triggerAt(col, row);
    addEffect(ObjectKind::Explosion, 400, col * CELL_SIZE, row * CELL_SIZE);
}

void explodeAt(int col, int row) {
    addEffect(ObjectKind::Explosion, 400, col * CELL_SIZE, row * CELL_SIZE);
    // Column 1 spares column 0 and row 1 spares row 0, while 18 and 13
    // reach the far border: the reach is lopsided on purpose.
    if (col > 1) blast(col - 1, row);
    if (col < GRID_COLS - 1) blast(col + 1, row);
    if (row > 1) blast(col, row - 1);
    if (row < GRID_ROWS - 1) blast(col, row + 1);
}

void crystalBurst(int col, int row) {
    if (col < 1) col = 1;
    if (col > GRID_COLS - 4) col = GRID_COLS - 4;
    if (row < 1) row = 1;
    if (row > GRID_ROWS - 4) row = GRID_ROWS - 4;
    for (int r = row; r < row + 3; r++) {
        for (int c = col; c < col + 3; c++) {
            if (crushPlayerAt(c, r)) continue;
            int k = kindAt(c, r);
            if (k == ObjectKind::HardWallAlt || k == ObjectKind::HardWall) continue;
            replaceAt(c, r, ObjectKind::Crystal);
        }
    }
}
