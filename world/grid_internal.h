// Grid helpers shared by the world's own files.
#pragma once

#include "core/sounds.h"
#include "core/stepio.h"
#include "world/level.h"

struct LevelObject;

// Gives back the cell a moving object is leaving.
void releaseLeftCell(Level& lv, const LevelObject* o);
// Takes an object out of the grid wherever it stands and destroys it.
void takeOutObject(Level& lv, LevelObject* o);
// Empties a cell (destroying what stands there, unless it is `keep`).
void clearCell(Level& lv, int col, int row, const LevelObject* keep);
// Changes an object into another kind in place, stopping any move.
void retypeObject(Level& lv, LevelObject* o, int kind);
// replaceAt without the reserved-cell guard: for the piston, which puts its
// rod into the very cell the lifted object is leaving.
void replaceCell(Level& lv, int col, int row, int kind);

// Requests for the game, dropped when nobody listens.
inline void worldSound(Level& lv, int sound) {
    if (lv.events) lv.events->add(WorldEvent::Sound, sound);
}
inline void worldSoundOnce(Level& lv, int sound) {
    if (lv.events) lv.events->add(WorldEvent::SoundOnce, sound);
}
inline void worldEffect(Level& lv, int cell, int duration, int x, int y) {
    if (lv.events) lv.events->add(WorldEvent::Effect, cell, duration, x, y);
}
