// Compiler from our text score format (assets/music/*.score, described in
// docs/sound-and-music.md) to Standard MIDI Files, format 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CompiledSong {
    std::vector<uint8_t> midi;  // the whole .mid file image
    double seconds = 0.0;       // playing time of one pass, up to the loop point
    int bars = 0;
};

// Compiles one score. `name` is used in error messages ("name:line: what").
// Returns false and fills `error` when the score is malformed.
bool compileScore(const std::string& text, const std::string& name, CompiledSong& out, std::string& error);
