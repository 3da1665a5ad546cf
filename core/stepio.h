// What one simulation step takes in and gives out besides the Level itself:
// the held direction keys, and the sounds, music and effects it asks the
// game for. Kept apart from the key table and the players of sound so that
// a world can be stepped anywhere (a tool, a second thread) with no globals.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Arrow keys held during one step, as a bit set.
enum : uint8_t { PLAY_UP = 1, PLAY_DOWN = 2, PLAY_LEFT = 4, PLAY_RIGHT = 8 };

struct StepKeys {
    uint8_t held = 0;  // PLAY_* bits
    bool up() const { return held & PLAY_UP; }
    bool down() const { return held & PLAY_DOWN; }
    bool left() const { return held & PLAY_LEFT; }
    bool right() const { return held & PLAY_RIGHT; }
};

// The direction controls held in the key table (the arrow keys unless the
// player chose others), as the game reads them each frame.
StepKeys heldStepKeys();

struct WorldEvent {
    enum Type : uint8_t {
        Sound,       // a = sound index
        SoundOnce,   // a = sound index, not restarted while it plays
        MusicStart,  // a = index into WorldEvents::names
        MusicStop,
        Effect,        // a = cell, b = duration, c, d = pixel position
        RestartCell,   // a = cell whose shared animation goes back to frame 0
        ClearEffects,  // a new level: drop the old one's effects
        FreeEffects,
    };
    Type type;
    int32_t a, b, c, d;
};

// Filled in order by the world; the caller plays it and clears it.
struct WorldEvents {
    std::vector<WorldEvent> list;
    std::vector<std::string> names;

    void add(WorldEvent::Type t, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
        list.push_back(WorldEvent{t, a, b, c, d});
    }
    void clear() {
        list.clear();
        names.clear();
    }
};
