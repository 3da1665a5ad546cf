// Object storage, the grid queries and edits, moves and the flip.
#include "world/object.h"

#include "core/gamestate.h"
#include "core/celltable.h"
#include "world/grid_internal.h"
#include "world/level.h"

// ---- storage ----

Level::Level() {
    title[0] = 0;
    for (GridSlot& s : grid) s = GridSlot{0, nullptr};
    crystalTarget = 0;
    isDemo = 0;
    musicName[0] = 0;
    hasMusic = 0;
    for (Decoration& d : decorations) d = Decoration{0, 0, 0, 0};
    decorationCount = 0;
    lastStepTime = -1;
    graphicSet = 0;
    state = &game;
    events = nullptr;
    quiet = 0;
    // resetRecord deletes this pointer on the first load, so it must start as null.
    monsters = nullptr;
    resetObjects();
}

void Level::resetObjects() {
    for (GridSlot& s : grid) s = GridSlot{0, nullptr};
    for (int i = 0; i < OBJECT_POOL; i++) {
        pool[i] = LevelObject();
        pool[i].objectClass = -1;  // marks a free pool entry
        // The free list is a stack filled backwards: with 320 entries freeList[319] is 0, so the
        // first allocation takes pool[0].
        freeList[i] = static_cast<int16_t>(OBJECT_POOL - 1 - i);
    }
    freeCount = OBJECT_POOL;
    stepping = nullptr;
    steppingRemoved = 0;
}

LevelObject* Level::allocObject() {
    if (freeCount == 0) return nullptr;
    LevelObject* o = &pool[freeList[--freeCount]];
    // A class of 0 or more marks the entry as in use, which destroyObject relies on. The other
    // fields keep their old values until construct sets them all.
    o->objectClass = ObjectClass::Fixed;
    return o;
}

void Level::destroyObject(LevelObject* o) {
    // A second call for the same object does nothing; otherwise its index would be pushed twice
    // and two later objects would share one entry.
    if (!o || o->objectClass < 0) return;
    if (o == stepping) {
        // Its own step is still running; the tick gives it back afterwards.
        steppingRemoved = 1;
        return;
    }
    o->objectClass = -1;
    freeList[freeCount++] = static_cast<int16_t>(o - pool);
}

// ---- construction ----

void LevelObject::construct(Level& lv, int k, int px, int py, char fc) {
    x = px;
    col = px / CELL_SIZE;
    y = py;
    row = py / CELL_SIZE;
    dx = dy = 0;
    // Needs the col and row set just above. It overwrites the slot without giving a former object
    // back to the pool, so another occupant has to be taken out beforehand.
    placeInGrid(lv, 0, 0);
    targetCol = targetRow = -1;
    fileChar = fc;
    lastDx = 0;
    triggerTime = 0;
    frozenUntil = 0;
    objectClass = objectClassOf(k);
    kind = k;
    frame = 0;
    nextFrameTime = 0;
    // The picture's animation, as the cell sheet gives it; the rules never read it.
    if (k >= 0 && k < CELL_COUNT) {
        frameCount = cellTable[k].frameCount;
        frameDelay = cellTable[k].frameDelay;
    } else {
        frameCount = 0;
        frameDelay = 100;
    }
}

// ---- slot operations ----

void LevelObject::placeInGrid(Level& lv, int dc, int dr) {
    int c = col + dc, r = row + dr;
    if (!insideGrid(c, r)) return;
    GridSlot* s = lv.slot(c, r);
    s->object = this;
    s->reserved = 1;
}

void LevelObject::vacateGrid(Level& lv, int dc, int dr) {
    int c = col + dc, r = row + dr;
    if (!insideGrid(c, r)) return;
    GridSlot* s = lv.slot(c, r);
    s->object = nullptr;
    s->reserved = 0;
}

void LevelObject::reserveGrid(Level& lv, int dc, int dr) {
    int c = col + dc, r = row + dr;
    if (!insideGrid(c, r)) return;
    lv.slot(c, r)->reserved = 1;
}

// The object enters the next cell at once while x lags behind. From column 5, slot 4 now holds it
// and slot 5 is empty but reserved, so isFree refuses both. The next cell must be free beforehand,
// because placeInGrid overwrites it. The other three moves work the same way.
void LevelObject::moveLeft(Level& lv) {
    dx = -moveSpeed;
    vacateGrid(lv, 0, 0);
    reserveGrid(lv, 0, 0);
    col -= 1;
    placeInGrid(lv, 0, 0);
}

void LevelObject::moveRight(Level& lv) {
    dx = moveSpeed;
    vacateGrid(lv, 0, 0);
    reserveGrid(lv, 0, 0);
    col += 1;
    placeInGrid(lv, 0, 0);
}

void LevelObject::moveUp(Level& lv) {
    dy = -moveSpeed;
    vacateGrid(lv, 0, 0);
    reserveGrid(lv, 0, 0);
    row -= 1;
    placeInGrid(lv, 0, 0);
}

void LevelObject::moveDown(Level& lv) {
    dy = moveSpeed;
    vacateGrid(lv, 0, 0);
    reserveGrid(lv, 0, 0);
    row += 1;
    placeInGrid(lv, 0, 0);
}

void LevelObject::animateObject(int32_t clock) {
    if (frameCount != 0 && nextFrameTime < clock) {
        const long long next = static_cast<long long>(clock) + frameDelay;
        nextFrameTime = next > INT32_MAX   ? INT32_MAX
                        : next < INT32_MIN ? INT32_MIN
                                           : static_cast<int32_t>(next);
        frame += 1;
        if (frame == frameCount) frame = 0;
    }
}

// ---- queries ----

// ---- removal ----

// The cell a moving object is leaving stays reserved until its move ends;
// an object that disappears mid-move must give it back.
void releaseLeftCell(Level& lv, const LevelObject* o) {
    if (!o->isMoving()) return;
    // Steps back against the motion: an object moving right into column 6 came from column 5.
    int c = o->col - (o->dx > 0) + (o->dx < 0);
    int r = o->row - (o->dy > 0) + (o->dy < 0);
    if (!insideGrid(c, r)) return;
    GridSlot* s = lv.slot(c, r);
    // An object that has entered the cell since then keeps its own reservation.
    if (!s->object) s->reserved = 0;
}

void takeOutObject(Level& lv, LevelObject* o) {
    releaseLeftCell(lv, o);
    if (insideGrid(o->col, o->row)) {
        GridSlot* s = lv.slot(o->col, o->row);
        // Another object may hold the slot by now, and that one must stay.
        if (s->object == o) {
            s->object = nullptr;
            s->reserved = 0;
        }
    }
    lv.destroyObject(o);
}

void clearCell(Level& lv, int col, int row, const LevelObject* keep) {
    if (!insideGrid(col, row)) return;
    GridSlot* s = lv.slot(col, row);
    LevelObject* o = s->object;
    if (o && o != keep) takeOutObject(lv, o);
    // Also drops a bare reservation, and takes keep out of the slot while its pool entry stays in
    // use.
    s->object = nullptr;
    s->reserved = 0;
}

void retypeObject(Level& lv, LevelObject* o, int kind) {
    // Has to come before construct, which zeroes the dx and dy that show which cell was left.
    releaseLeftCell(lv, o);
    o->construct(lv, kind, o->col * CELL_SIZE, o->row * CELL_SIZE, 0);
}

void detachAt(Level& lv, int col, int row) {
    if (!insideGrid(col, row)) return;
    LevelObject* o = lv.slot(col, row)->object;
    if (o) takeOutObject(lv, o);
}

LevelObject* createObjectAt(Level& lv, int col, int row, int kind) {
    if (!insideGrid(col, row)) return nullptr;
    LevelObject* o = lv.allocObject();
    if (!o) return nullptr;
    o->construct(lv, kind, col * CELL_SIZE, row * CELL_SIZE, 0);
    return o;
}

void replaceCell(Level& lv, int col, int row, int kind) {
    if (!insideGrid(col, row)) return;
    clearCell(lv, col, row, nullptr);
    if (kind != -1) createObjectAt(lv, col, row, kind);
}

void replaceAt(Level& lv, int col, int row, int kind) {
    if (!insideGrid(col, row)) return;
    const GridSlot* s = lv.slot(col, row);
    // A cell that is only reserved belongs to an object moving out of it:
    // anything put there would be wiped when that move ends.
    if (!s->object && s->reserved) return;
    replaceCell(lv, col, row, kind);
}

void flipGrid(Level& lv) {
    // Seven swaps, from rows 0 and 14 to rows 6 and 8; the middle row 7 stays.
    for (int r = 0; r < GRID_ROWS / 2; r++) {
        for (int c = 0; c < GRID_COLS; c++) {
            GridSlot t = *lv.slot(c, r);
            *lv.slot(c, r) = *lv.slot(c, GRID_ROWS - 1 - r);
            *lv.slot(c, GRID_ROWS - 1 - r) = t;
        }
    }
    // The swap moved only the slots, so each object now takes the position of its new one. Moves
    // under way are cut short, which is why empty cells can lose their reservations.
    for (int r = 0; r < GRID_ROWS; r++) {
        for (int c = 0; c < GRID_COLS; c++) {
            GridSlot* s = lv.slot(c, r);
            if (LevelObject* o = s->object) {
                o->x = c * CELL_SIZE;
                o->y = r * CELL_SIZE;
                o->col = c;
                o->row = r;
                o->dx = o->dy = 0;
                s->reserved = 1;
            } else {
                s->reserved = 0;
            }
        }
    }
}
