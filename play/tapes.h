// Tapes: the player's best run of each level, kept as a key script that
// gdplay run replays (data/tapes/<level>.keys, a player file). Best means
// fewest steps walked, ties broken by the shorter time; a run is stored only
// when it beats the tape on disk, under the players' files lock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "play/records.h"

#include "pack/levelpack.h"  // tapePathFor, TAPES_DIR
// The steps and time a tape says it took; false for no readable tape.
bool readTapeHeader(const std::string& tapePath, LevelRecord* out);
// The key script of a tape file, at most 1 MiB. False when there is none.
bool readTapeText(const std::string& path, std::string* text);
// A finished run of the level at `levelPath` with the keys of each step.
// It is replayed headless first and kept only when it completes the level
// and beats the stored tape. 1 stored, 0 the stored tape stays, -1 it was
// not stored (does not replay, cannot be written).
int offerTape(const char* levelPath, const LevelRecord& run, const std::vector<uint8_t>& keys);
// Plays a key script headless on the level: the step it completes the level
// in, or -1 (dies, stops short, not read).
long tapeCompletesAt(const char* levelPath, const std::string& script);
