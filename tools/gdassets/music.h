#pragma once
#include <string>

// Compiles the song scores of assets/music into Standard MIDI Files under
// outDir/data/music. Returns 0 on success.
int generateMusic(const std::string& outDir);
