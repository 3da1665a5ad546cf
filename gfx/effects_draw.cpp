// Drawing of the effect list (the list itself is headless, gfx/effects.cpp).
#include "gfx/cells.h"
#include "gfx/effects.h"

void drawEffects() {
    const Effect* head = effectList();
    if (!head) return;
    for (const Effect* e = head->next; e; e = e->next) {
        if (e->cell < 0 || e->cell >= CELL_COUNT) continue;
        advanceCellAnimation(cellTable[e->cell]);
        drawCell(cellTable[e->cell], e->x, e->y, -1);
    }
}
