// The effect list: a chain behind a head that is never drawn or dropped.
#include "gfx/effects.h"

#include "core/clock.h"

static Effect* head = nullptr;

void initEffects() {
    freeEffects();
    head = new Effect();
}

void freeEffects() {
    Effect* e = head;
    while (e) {
        Effect* next = e->next;
        delete e;
        e = next;
    }
    head = nullptr;
}

// Appends at the end, so later effects are drawn over earlier ones. The head is made here if
// needed, so an effect can be added before initEffects has run.
void addEffect(int cell, int duration, int x, int y) {
    if (!head) head = new Effect();
    Effect* last = head;
    while (last->next) last = last->next;
    Effect* e = new Effect();
    e->cell = cell;
    e->expiry = gameClock + duration;
    e->x = x;
    e->y = y;
    last->next = e;
}

void expireEffects() {
    if (!head) return;
    Effect* prev = head;
    while (prev->next) {
        Effect* cur = prev->next;
        // An effect added at clock 1000 for 300 is still kept at 1300 and goes at 1301. After a
        // removal prev stays where it is, so the effect that moved up is tested too.
        if (cur->expiry < gameClock) {
            prev->next = cur->next;
            delete cur;
        } else {
            prev = cur;
        }
    }
}

Effect* effectList() { return head; }
