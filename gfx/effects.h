// Short-lived pictures that belong to no grid cell (explosion puffs, monster deaths).
#pragma once
#include <cstdint>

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
// Drawing lives in the SDL half of gfx (gd_gfx).
void drawEffects();
