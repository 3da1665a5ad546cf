// The player's step: walking, digging, collecting, pushing and poking.
#include "world/player.h"

#include <cstdint>

#include "core/gamestate.h"
#include "core/keys.h"
#include "audio/sound.h"
#include "world/grid_internal.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/object.h"

int isPlayerAt(int col, int row) {
    const Player* p = game.player;
    return p && p->col == col && p->row == row;
}

int crushPlayerAt(int col, int row) {
    Player* p = game.player;
    return p ? p->crushPlayerAt(col, row) : 0;
}

int Player::crushPlayerAt(int c, int r) {
    if (c != col || r != row) return 0;
    dead = 1;
    return 1;
}

// Tries the move into (tc, tr); (bc, br) is where a pushed object would go.
static void tryMove(Player* p, int tc, int tr, int bc, int br, bool pushAllowed, bool vertical) {
    const int mc = tc - p->col, mr = tr - p->row;
    auto moveSelf = [&] {
        p->col = tc;
        p->row = tr;
        p->dx = mc * moveSpeed;
        p->dy = mr * moveSpeed;
    };
    auto pushObject = [&](LevelObject* o) {
        if (mc < 0) o->moveLeft();
        else if (mc > 0) o->moveRight();
        else if (mr < 0) o->moveUp();
        else o->moveDown();
        moveSelf();
        playSound(6);
    };
    LevelObject* o = objectAt(tc, tr);
    switch (classAt(tc, tr)) {
    case ObjectClass::None:
        moveSelf();
        break;
    case ObjectClass::Fixed:
        if (o->kind == ObjectKind::PushBlock && pushAllowed && isFree(bc, br) && !o->isMoving())
            pushObject(o);
        else
            o->poke();
        break;
    case ObjectClass::Soil:
        moveSelf();
        takeOutObject(o);
        playSound(12);
        break;
    case ObjectClass::RoundHeavy:
    case ObjectClass::FlatHeavy:
        if (!vertical && pushAllowed && isFree(bc, br) && !o->isMoving())
            pushObject(o);
        else
            o->poke();
        break;
    case ObjectClass::Gem:
        if (o->isMoving()) {
            o->poke();
        } else {
            moveSelf();
            takeOutObject(o);
            // A saved GOTCRYSTALS may already stand at the top of the range.
            if (game.crystalsCollected < INT32_MAX) game.crystalsCollected += 1;
            playSound(9);
        }
        break;
    default:
        break;
    }
}

void Player::stepPlayer() {
    if (::monsterAt(col, row)) {
        dead = 1;
        return;
    }
    if (dx != 0) {
        x += dx;
        if (x == col * CELL_SIZE) dx = 0;
        else playSoundOnce(8);
    }
    if (dy != 0) {
        y += dy;
        if (y == row * CELL_SIZE) dy = 0;
        else playSoundOnce(8);
    }
    if (dx != 0) return;
    if (dy == 0 && keyState[KEY_DOWN] && row < GRID_ROWS - 1) {
        facing = Facing::Down;
        tryMove(this, col, row + 1, col, row + 2, row < GRID_ROWS - 2, true);
    }
    if (dx != 0) return;
    if (dy == 0 && keyState[KEY_UP] && row > 0) {
        facing = Facing::Up;
        tryMove(this, col, row - 1, col, row - 2, row > 1, true);
    }
    if (dx != 0) return;
    if (dy == 0 && keyState[KEY_LEFT] && col > 0) {
        facing = Facing::Left;
        tryMove(this, col - 1, row, col - 2, row, col > 1, false);
    }
    if (dx != 0 || dy != 0) return;
    if (keyState[KEY_RIGHT] && col < GRID_COLS - 1) {
        facing = Facing::Right;
        tryMove(this, col + 1, row, col + 2, row, col < GRID_COLS - 2, false);
    }
}
