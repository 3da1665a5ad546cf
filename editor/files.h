// The editor's files: where new levels go, the "My Levels" list, export.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The player's own scenario list; the game shows it as "My Levels".
constexpr const char* CUSTOM_LIST = "data/levels_custom.txt";
constexpr const char* CUSTOM_DIR = "data/custom";

// Unsaved work an editor stopped by a signal or the window closing left: the
// level's path on its first line ("PATH <path>"), then the level's text.
constexpr const char* RECOVERY_PATH = "data/custom/unsaved.recovery";

// Where short-lived files go: memory-backed when the system has such a
// folder, so drawing and checking never wait on the disk.
std::string scratchFolder();
// Removes what an editor that was killed left behind (its scratch folder,
// the search's output and key script parts, an unfinished export, the
// file layer's temporary files), for editors no longer running.
void removeStaleEditorFiles(const std::string& levelPath);
// Removes a folder of ours and everything in it, never following a link.
void removeFolder(const std::string& dir);
// The recovery file: kept (0, or -1), read (0, or -1 for none), dropped.
int keepRecovery(const std::string& levelPath, const std::string& text);
int readRecovery(std::string* levelPath, std::string* text);
void dropRecovery();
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
// Makes a new folder named `base` (or base-2, base-3, ... when taken: an
// existing folder, file or link is never written into or replaced): `fill`
// writes everything into a temporary folder beside it, which is renamed into
// place only when complete. A failure leaves nothing behind. 0 with the name
// in *made, or -1 with the reason.
int writeNewFolder(const std::string& base,
                   const std::function<int(const std::string& dir, std::string* error)>& fill,
                   std::string* made, std::string* error);
// Reads a file of the game folder for copying out: a relative path inside
// the folder, no link on the way, a regular file of at most 1 MiB.
int readFileInside(const std::string& rel, std::string* bytes, std::string* error);
// Writes a new file inside a folder of ours (O_EXCL, never through a link).
int writeNewFile(const std::string& path, const std::string& bytes);
// Exports My Levels: every level read (only regular files under data/, no
// links) and checked first, then a new folder `outDir` (numbered when taken)
// with data/... (the list and its levels) and patch.dat holding the levels.
// 0 with the folder in *message, or -1 with the reason and nothing written.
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
