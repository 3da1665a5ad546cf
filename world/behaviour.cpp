// What objects do each simulation step, and the triggers and area effects
// that start their transformations.
#include <cstdint>

#include "core/gamestate.h"
#include "world/grid_internal.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/object.h"
#include "world/player.h"

// 0 means "no transformation pending", so a timer must never land on it.
// Timers count from the running step's time, so they fire after the same
// number of steps whatever the frame rate.
static int32_t timerAt(const Level& lv, int ms) {
    // Added in 64 bits, so a huge delay is clamped instead of overflowing. A sum of 0 or less
    // becomes 1, which still counts as a set timer.
    long long t = static_cast<long long>(lv.lastStepTime) + ms;
    if (t > INT32_MAX) t = INT32_MAX;
    return t > 0 ? static_cast<int32_t>(t) : 1;
}

static void landingSound(Level& lv, int objectClass) {
    switch (objectClass) {
    case ObjectClass::RoundHeavy: worldSound(lv, SoundId::LandRound); break;
    case ObjectClass::Gem: worldSound(lv, SoundId::CrystalLand); break;
    case ObjectClass::FlatHeavy: worldSound(lv, SoundId::LandHeavy); break;
    default: break;
    }
}

static inline bool isFaller(int objectClass) {
    return objectClass == ObjectClass::RoundHeavy || objectClass == ObjectClass::FlatHeavy ||
           objectClass == ObjectClass::Gem;
}

// PistonRetracting is left out on purpose: its rod is already being removed, so it must not
// protect the cell above it.
static inline bool isPistonPushing(int kind) {
    return kind == ObjectKind::Piston || kind == ObjectKind::PistonExtending ||
           kind == ObjectKind::PistonExtended;
}

// A Dissolver that finished a move next to a Dissolvable vanishes with it.
static void dissolveTest(Level& lv, LevelObject* o) {
    static const int nb[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    if (o->kind != ObjectKind::Dissolver) return;
    for (const auto& d : nb) {
        // A successful trigger turns the Dissolver into Vanishing, which ends the loop. So it
        // takes one neighbour at most, tried in the order left, right, below, above.
        if (o->kind != ObjectKind::Dissolver) break;
        int c = o->col + d[0], r = o->row + d[1];
        if (kindAt(lv, c, r) == ObjectKind::Dissolvable) {
            objectAt(lv, c, r)->trigger(lv, 0);
            o->trigger(lv, 0);
        }
    }
}

// Breaks a Brittle object the Roller rolls against.
static void rollerBreaks(Level& lv, LevelObject* o, int c) {
    if (o->kind == ObjectKind::Roller && kindAt(lv, c, o->row) == ObjectKind::Brittle) {
        objectAt(lv, c, o->row)->trigger(lv, 0);
        worldSound(lv, SoundId::Crack);
    }
}

// Can a faller roll off sideways into column c (dir -1 left, +1 right)?
static bool canRollOff(const Level& lv, const LevelObject* o, int dir) {
    int c = o->col + dir, r = o->row;
    // For an object at column 5, row 7 going left, (4,7) and (4,8) must be free and (4,6) must
    // hold no faller, which could otherwise drop into the same cell.
    if (!isFree(lv, c, r) || !isFree(lv, c, r + 1) || !holdsNoFaller(lv, c, r - 1)) return false;
    // Only a round object or a gem sheds what lies on it; a FlatHeavy support keeps it in place,
    // though a FlatHeavy object may itself roll off.
    int below = classAt(lv, o->col, r + 1);
    if (below != ObjectClass::RoundHeavy && below != ObjectClass::Gem) return false;
    if (isPlayerAt(lv, o->col, r + 1) || isPlayerAt(lv, c, r) || isPlayerAt(lv, c, r + 1)) return false;
    if (monsterAt(lv, c, r) || monsterAt(lv, c, r + 1)) return false;
    return true;
}

int LevelObject::stepObject(Level& lv) {
    // A. Vertical move.
    if (dy != 0) {
        y += dy;
        if (y == row * CELL_SIZE) {
            if (dy < 0) {
                dy = 0;
                // A piston below still holds its rod in the cell left.
                if (!isPistonPushing(kindAt(lv, col, row + 2))) clearCell(lv, col, row + 1, this);
            } else {
                crushPlayerAt(lv, col, row + 1);
                dy = 0;
                clearCell(lv, col, row - 1, this);
                int k = kindAt(lv, col, row + 1);
                if (k != 0) landingSound(lv, objectClass);
                if (k == ObjectKind::Bomb) {
                    objectAt(lv, col, row + 1)->trigger(lv, 0);
                    worldSound(lv, SoundId::Crack);
                    return 0;
                }
                if (k == ObjectKind::Brittle && kind != ObjectKind::PushBlock) {
                    objectAt(lv, col, row + 1)->trigger(lv, 0);
                    worldSound(lv, SoundId::Crack);
                    return 0;
                }
                if (k == ObjectKind::CrystalSeed && kind != ObjectKind::PushBlock) {
                    worldSound(lv, SoundId::SeedStruck);
                    objectAt(lv, col, row + 1)->trigger(lv, 0);
                }
                if (k == ObjectKind::Teleporter) teleportVia(lv, col, row + 1);
                dissolveTest(lv, this);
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
                clearCell(lv, col + 1, row, this);
                if (kindAt(lv, col, row + 1) == ObjectKind::Slider && isFree(lv, col - 1, row)) moveLeft(lv);
                rollerBreaks(lv, this, col - 1);
            } else {
                clearCell(lv, col - 1, row, this);
                if (kindAt(lv, col, row + 1) == ObjectKind::Slider && isFree(lv, col + 1, row)) moveRight(lv);
                rollerBreaks(lv, this, col + 1);
            }
            // A slide that goes on reaches the pad when it ends there.
            if (!isMoving() && kindAt(lv, col, row + 1) == ObjectKind::Teleporter)
                teleportVia(lv, col, row + 1);
            dissolveTest(lv, this);
        }
    }

    // C. Pistons.
    if (dx == 0 && dy == 0) {
        if (kindAt(lv, col, row + 1) == ObjectKind::Piston && isFree(lv, col, row - 1) &&
            !isPlayerAt(lv, col, row - 1) && !monsterAt(lv, col, row - 1)) {
            objectAt(lv, col, row + 1)->trigger(lv, 0);
            moveUp(lv);
            replaceCell(lv, col, row + 1, ObjectKind::PistonRod);
        }
        if (kind == ObjectKind::PistonExtended && objectAt(lv, col, row - 2) == nullptr && triggerTime == 0) {
            trigger(lv, 0);
            clearCell(lv, col, row - 1, this);
        }
    }

    // D. Timer.
    if (triggerTime > 0) {
        if (lv.lastStepTime < triggerTime) return 0;
        int c = col, r = row;
        switch (kind) {
        case ObjectKind::Crystallizing: replaceCell(lv, c, r, ObjectKind::Crystal); return 0;
        case ObjectKind::Bomb:
            worldSound(lv, SoundId::Bomb);
            explodeAt(lv, c, r);
            return 1;
        case ObjectKind::GravitySwitch:
            replaceCell(lv, c, r, ObjectKind::GravitySwitchFlipped);
            flipGrid(lv);
            worldSound(lv, SoundId::Gravity);
            return 0;
        case ObjectKind::GravitySwitchFlipped:
            replaceCell(lv, c, r, ObjectKind::GravitySwitch);
            flipGrid(lv);
            worldSound(lv, SoundId::Gravity);
            return 0;
        case ObjectKind::PistonExtending: replaceCell(lv, c, r, ObjectKind::PistonExtended); return 0;
        case ObjectKind::PistonRetracting: replaceCell(lv, c, r, ObjectKind::Piston); return 0;
        default: return 1;
        }
    }

    // E. Freeze after a teleport.
    if (frozenUntil > 0) {
        if (lv.lastStepTime < frozenUntil) return 0;
        frozenUntil = 0;
    }

    bool faller = isFaller(objectClass);

    // F. Falling.
    if (faller && dx == 0 && dy == 0 && isFree(lv, col, row + 1) && !isPlayerAt(lv, col, row + 1) &&
        !monsterAt(lv, col, row + 1))
        moveDown(lv);

    // G. A Roller rolls on.
    if (kind == ObjectKind::Roller && dx == 0 && dy == 0) {
        if (lastDx == moveSpeed && isFree(lv, col + 1, row)) {
            moveRight(lv);
            crushPlayerAt(lv, col, row);
        }
        if (lastDx == -moveSpeed && isFree(lv, col - 1, row)) {
            moveLeft(lv);
            crushPlayerAt(lv, col, row);
        }
        if (dx == 0 && dy == 0) lastDx = 0;
    }

    // H. Rolling off round objects and crystals, left first.
    if (faller && dx == 0) {
        if (dy == 0 && canRollOff(lv, this, -1)) moveLeft(lv);
        if (dx == 0 && dy == 0 && canRollOff(lv, this, 1)) moveRight(lv);
    }

    // I.
    if (kind != ObjectKind::Roller) lastDx = 0;
    return 0;
}

void LevelObject::trigger(Level& lv, int duration) {
    if (triggerTime != 0) return;
    switch (kind) {
    case ObjectKind::Brittle:
        retypeObject(lv, this, ObjectKind::Crumbling);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::Crumbling));
        break;
    case ObjectKind::CrystalSeed:
        retypeObject(lv, this, ObjectKind::Crystallizing);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::Crystallizing));
        break;
    case ObjectKind::Fragile:
        retypeObject(lv, this, ObjectKind::Shattering);
        worldSound(lv, SoundId::Shatter);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::Shattering));
        break;
    case ObjectKind::Dissolver:
        retypeObject(lv, this, ObjectKind::Vanishing);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::Vanishing));
        break;
    case ObjectKind::Dissolvable:
        worldSound(lv, SoundId::Dissolve);
        retypeObject(lv, this, ObjectKind::Vanishing);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::Vanishing));
        break;
    case ObjectKind::Bomb: triggerTime = timerAt(lv, 250); break;
    case ObjectKind::GravitySwitch:
    case ObjectKind::GravitySwitchFlipped: triggerTime = timerAt(lv, 500); break;
    case ObjectKind::Piston:
        retypeObject(lv, this, ObjectKind::PistonExtending);
        worldSound(lv, SoundId::Piston);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::PistonExtending));
        break;
    case ObjectKind::PistonExtended:
        retypeObject(lv, this, ObjectKind::PistonRetracting);
        worldSound(lv, SoundId::Piston);
        triggerTime = timerAt(lv, kindChangeMs(ObjectKind::PistonRetracting));
        break;
    default: triggerTime = timerAt(lv, duration ? duration : 100); break;
    }
}

void LevelObject::poke(Level& lv) {
    if (isMoving() || triggerTime != 0) return;
    if (kind == ObjectKind::Fragile || kind == ObjectKind::GravitySwitch ||
        kind == ObjectKind::GravitySwitchFlipped)
        trigger(lv, 0);
    // The sound is requested for any resting, untimed object, even one that does not react to the
    // poke.
    worldSoundOnce(lv, SoundId::Poke);
}

void LevelObject::teleportVia(Level& lv, int padCol, int padRow) {
    const LevelObject* pad = objectAt(lv, padCol, padRow);
    if (!pad) return;
    int tc = pad->targetCol, tr = pad->targetRow;
    // A pad without a target (or one outside the grid) does nothing.
    if (!insideGrid(tc, tr)) return;
    if (isMoving()) return;
    const GridSlot* target = lv.slot(tc, tr);
    if (target->object || target->reserved) return;

    vacateGrid(lv, 0, 0);
    if (LevelObject* v = createObjectAt(lv, col, row, ObjectKind::Vanishing))
        v->trigger(lv, teleportPuffMs());
    // The shared picture of the vanishing cell starts over.
    if (lv.events) lv.events->add(WorldEvent::RestartCell, ObjectKind::Vanishing);

    col = tc;
    row = tr;
    x = tc * CELL_SIZE;
    y = tr * CELL_SIZE;
    placeInGrid(lv, 0, 0);
    freezeAfterTeleport(lv);
}

void LevelObject::freezeAfterTeleport(Level& lv) {
    // Slower objects wait longer: a moveSpeed of 8 gives 200 ms, 4 gives 400. A freeze already set
    // is not extended.
    if (frozenUntil == 0) frozenUntil = timerAt(lv, 1600 / moveSpeed);
}

void triggerAt(Level& lv, int col, int row) {
    if (LevelObject* o = objectAt(lv, col, row)) o->trigger(lv, 0);
}

static void blast(Level& lv, int col, int row) {
    triggerAt(lv, col, row);
    worldEffect(lv, ObjectKind::Explosion, 400, col * CELL_SIZE, row * CELL_SIZE);
}

// The centre cell only gets the effect. Neighbours are triggered rather than exploded at once, so
// a chain of bombs runs through their timers and not through recursion.
void explodeAt(Level& lv, int col, int row) {
    worldEffect(lv, ObjectKind::Explosion, 400, col * CELL_SIZE, row * CELL_SIZE);
    // Column 1 spares column 0 and row 1 spares row 0, while 18 and 13
    // reach the far border: the reach is lopsided on purpose.
    if (col > 1) blast(lv, col - 1, row);
    if (col < GRID_COLS - 1) blast(lv, col + 1, row);
    if (row > 1) blast(lv, col, row - 1);
    if (row < GRID_ROWS - 1) blast(lv, col, row + 1);
}

void crystalBurst(Level& lv, int col, int row) {
    // col and row are the top left of a 3 by 3 block. Clamping keeps it off the border: a start at
    // GRID_COLS - 1 moves to GRID_COLS - 4 and covers up to GRID_COLS - 2.
    if (col < 1) col = 1;
    if (col > GRID_COLS - 4) col = GRID_COLS - 4;
    if (row < 1) row = 1;
    if (row > GRID_ROWS - 4) row = GRID_ROWS - 4;
    // A cell only reserved by a mover is skipped; when the burst takes that
    // mover too, the reservation is gone and the cell gets its crystal after all.
    int skipped[9][2];
    int skippedCount = 0;
    for (int r = row; r < row + 3; r++) {
        for (int c = col; c < col + 3; c++) {
            // A cell where the player is crushed gets no crystal.
            if (crushPlayerAt(lv, c, r)) continue;
            int k = kindAt(lv, c, r);
            if (k == ObjectKind::HardWallAlt || k == ObjectKind::HardWall) continue;
            const GridSlot* s = lv.slot(c, r);
            if (!s->object && s->reserved) {
                skipped[skippedCount][0] = c;
                skipped[skippedCount][1] = r;
                skippedCount++;
                continue;
            }
            replaceAt(lv, c, r, ObjectKind::Crystal);
        }
    }
    for (int i = 0; i < skippedCount; i++) {
        const int c = skipped[i][0], r = skipped[i][1];
        const GridSlot* s = lv.slot(c, r);
        // Both conditions are checked again, since a mover that survived the burst still holds its
        // reservation.
        if (!s->object && !s->reserved) replaceAt(lv, c, r, ObjectKind::Crystal);
    }
}
