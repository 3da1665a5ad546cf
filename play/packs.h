// Level packs in the game: the .gdpack files in the player's packs/ folder
// and the installed ones under data/levelpacks/, listed by PACKS in the
// scenario menu. A chosen pack's levels fill the LevelList like a scenario's;
// its progress (marks and records) is a player file of its own,
// data/packs/<pack id>.txt, merged under the players' files lock.
#pragma once
#include <string>
#include <vector>

#include "play/records.h"

constexpr const char* PLAYER_PACKS_DIR = "packs";
constexpr const char* INSTALLED_PACKS_DIR = "data/levelpacks";
constexpr const char* PACK_PROGRESS_DIR = "data/packs";
// game.scenario while a pack is played (the scenario menu's button 8).
constexpr int PACK_SCENARIO = 8;

struct PackInfo {
    std::string file, id, title, author;
    std::vector<std::string> entries;  // its levels' entry names, in order
    std::vector<std::string> titles;   // their first lines
    int done = 0;                      // levels completed (from the progress file)
};

// Reads every pack (player's first, then installed, each folder in name
// order) and prints one line for each: "pack <file>: <title>, <N> levels" or
// why it was refused. A broken pack is left out; the others are kept.
void scanLevelPacks();
const std::vector<PackInfo>& levelPacks();
// Reads the progress files again for the done counts.
void refreshPackProgress();
int findLevelPack(const char* id);  // its index, or -1
// Fills the LevelList with pack `index`'s levels and marks. 0, or 1 for no
// such pack.
int openLevelPack(int index);
// The pack whose levels the LevelList holds, or null.
const PackInfo* currentPack();
std::string packProgressPath(const std::string& id);
// Writes the current pack's marks from the LevelList, and `run` (when given)
// as a record, merged with what the file holds now. Returns what the run
// improved (as RecordTable::merge); *written is 0 when the file could not be
// written.
int writePackProgress(const LevelRecord* run, int* written = nullptr);
// The best result stored for a level of the LevelList: the pack's own
// records for a pack level, records.txt otherwise.
const LevelRecord* listLevelRecord(const char* path);
// The pack level's solution as a memory path ("" when the pack has none).
std::string packSolutionPath(const char* levelPath);
