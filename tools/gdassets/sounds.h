#pragma once
#include <string>

// Synthesises every sound effect and writes data/sound.txt plus the WAV
// files under outDir (the staged game folder). Returns 0 on success.
int generateSounds(const std::string& outDir);
