// The player's step: walking, digging, collecting, pushing and poking.
#include "world/player.h"

#include <cstdint>

#include "core/gamestate.h"
#include "world/grid_internal.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/object.h"

// A level without a run state or without a player answers 0, so callers need no null check of
// their own.
int isPlayerAt(const Level& lv, int col, int row) {
    const Player* p = lv.state ? lv.state->player : nullptr;
    return p && p->col == col && p->row == row;
}

int crushPlayerAt(Level& lv, int col, int row) {
    Player* p = lv.state ? lv.state->player : nullptr;
    return p ? p->crushPlayerAt(col, row) : 0;
}

// Compares with col and row, which tryMove sets to the target cell as a move starts. A figure
// still sliding is therefore hit in the cell it is entering, not in the one it is leaving.
int Player::crushPlayerAt(int c, int r) {
    if (c != col || r != row) return 0;
    dead = 1;
    return 1;
}

// Tries the move into (tc, tr); (bc, br) is where a pushed object would go.
static void tryMove(Level& lv, Player* p, int tc, int tr, int bc, int br, bool pushAllowed, bool vertical) {
    const int mc = tc - p->col, mr = tr - p->row;
    auto moveSelf = [&] {
        p->col = tc;
        p->row = tr;
        p->dx = mc * moveSpeed;
        p->dy = mr * moveSpeed;
    };
    auto pushObject = [&](LevelObject* o) {
        if (mc < 0) o->moveLeft(lv);
        else if (mc > 0) o->moveRight(lv);
        else if (mr < 0) o->moveUp(lv);
        else o->moveDown(lv);
        moveSelf();
        worldSound(lv, SoundId::Push);
    };
    LevelObject* o = objectAt(lv, tc, tr);
    switch (classAt(lv, tc, tr)) {
    case ObjectClass::None: moveSelf(); break;
    case ObjectClass::Fixed:
        if (o->kind == ObjectKind::PushBlock && pushAllowed && isFree(lv, bc, br) && !o->isMoving())
            pushObject(o);
        else o->poke(lv);
        break;
    case ObjectClass::Soil:
        moveSelf();
        takeOutObject(lv, o);
        worldSound(lv, SoundId::Dig);
        break;
    case ObjectClass::RoundHeavy:
    case ObjectClass::FlatHeavy:
        if (!vertical && pushAllowed && isFree(lv, bc, br) && !o->isMoving()) pushObject(o);
        else o->poke(lv);
        break;
    case ObjectClass::Gem:
        if (o->isMoving()) {
            o->poke(lv);
        } else {
            moveSelf();
            takeOutObject(lv, o);
            // A saved GOTCRYSTALS may already stand at the top of the range.
            if (lv.state->crystalsCollected < INT32_MAX) lv.state->crystalsCollected += 1;
            worldSound(lv, SoundId::Crystal);
        }
        break;
    default: break;
    }
}

void Player::stepPlayer(Level& lv, StepKeys keys) {
    if (::monsterAt(lv, col, row)) {
        dead = 1;
        return;
    }
    if (dx != 0) {
        x += dx;
        // The slide ends only on an exact match, so moveSpeed must divide CELL_SIZE evenly.
        if (x == col * CELL_SIZE) dx = 0;
        else worldSoundOnce(lv, SoundId::Step);
    }
    if (dy != 0) {
        y += dy;
        if (y == row * CELL_SIZE) dy = 0;
        else worldSoundOnce(lv, SoundId::Step);
    }
    // A slide that has just ended leaves dx at 0, so the next move can begin in this same step.
    if (dx != 0) return;
    // Keys are tried in the order down, up, left, right. A move that starts sets dx or dy and
    // shuts out the rest, but a blocked one does not: with down and right held above an obstacle,
    // the player pokes it and then tries right.
    if (dy == 0 && keys.down() && row < GRID_ROWS - 1) {
        facing = Facing::Down;
        tryMove(lv, this, col, row + 1, col, row + 2, row < GRID_ROWS - 2, true);
    }
    if (dx != 0) return;
    if (dy == 0 && keys.up() && row > 0) {
        facing = Facing::Up;
        tryMove(lv, this, col, row - 1, col, row - 2, row > 1, true);
    }
    if (dx != 0) return;
    if (dy == 0 && keys.left() && col > 0) {
        facing = Facing::Left;
        tryMove(lv, this, col - 1, row, col - 2, row, col > 1, false);
    }
    if (dx != 0 || dy != 0) return;
    if (keys.right() && col < GRID_COLS - 1) {
        facing = Facing::Right;
        tryMove(lv, this, col + 1, row, col + 2, row, col < GRID_COLS - 2, false);
    }
}
