// Short-lived pictures that belong to no grid cell (explosion puffs, monster
// deaths). The world only asks for them in its events; they are kept and
// drawn here, on the main thread.
#pragma once
#include <cstdint>

struct WorldEvent;

struct Effect {
    int32_t x = 0, y = 0;
    int32_t expiry = 0;
    int32_t cell = 0;
    Effect* next = nullptr;
};

void initEffects();
void freeEffects();
void addEffect(int cell, int duration, int x, int y);
void expireEffects();
// The head of the current list (never drawn), or null when none exists.
Effect* effectList();
void drawEffects();

// What a world event asks of the pictures: an effect, a shared animation
// back to its first frame, the list emptied for a new level. Sounds and
// music are not handled here.
void applyWorldVisuals(const WorldEvent& e);
