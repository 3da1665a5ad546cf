// The editor's files: where new levels go, the "My Levels" list, export.
#pragma once
#include <string>
#include <vector>

// The player's own scenario list; the game shows it as "My Levels".
constexpr const char* CUSTOM_LIST = "data/levels_custom.txt";
constexpr const char* CUSTOM_DIR = "data/custom";

// Where short-lived files go: memory-backed when the system has such a
// folder, so drawing and checking never wait on the disk.
std::string scratchFolder();
// The first data/custom/levelNN.dat that does not exist yet.
std::string freeLevelPath();
// Creates the folders above a file path. 0, or -1.
int ensureFolderFor(const std::string& path);
// Adds "0 path" before END unless the list names the path already; a
// missing list is created. 0, or -1 with a message (the old list whole).
int addToList(const std::string& listPath, const std::string& levelPath, std::string* error);
// The level paths a list names, in order.
std::vector<std::string> listLevels(const std::string& listPath);
// Files to offer in the open dialog: the levels of the list, then the rest
// of data/custom/.
std::vector<std::string> levelFiles();
// Copies an entry of the file layer (archive or plain) to a plain file.
int extractEntry(const char* name, const std::string& out);
// Writes `outDir`/data/... (the list and its levels) and `outDir`/patch.dat
// holding the levels. 0 with the folder in *message, or -1 with the reason.
int exportLevels(const std::string& listPath, const std::string& outDir, std::string* message);

// Where the solver's key script for a level goes: beside it, ".keys".
std::string keysPathFor(const std::string& level);
// Exports the levels of `listPath` that pass the lint as one level pack in
// `outDir`, named after the title and never over another file (a number is
// added). Each level carries its proof when one completes it: the solver's
// key script beside the level, else the author's tape from the game. 0 with
// what was written in *message, or -1 with the reason.
int exportLevelPack(const std::string& listPath, const std::string& title, const std::string& author,
                    const std::string& outDir, std::string* message);
