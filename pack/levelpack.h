// Level packs: one .gdpack file (an archive in the game's own format) with a
// manifest, a level list, its levels and a solution key script per level
// where one exists. A pack's entries live in a namespace of their own: read
// into memory files "pack:<id>/<entry>", they can never name, shadow or
// replace a player's file, a shipped file or another pack's entries.
//
// Inside the archive:
//   manifest.txt           "ID", "TITLE", "AUTHOR", "VERSION", "DESCRIPTION", "GAME" lines
//   levels.txt             the level list: "0 levels/<name>.dat" lines, then END
//   levels/<name>.dat      the levels
//   solutions/<name>.keys  a key script that completes levels/<name>.dat
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint64_t PACK_FILE_LIMIT = 16u << 20;  // bytes of the .gdpack file
constexpr uint64_t PACK_DATA_LIMIT = 16u << 20;  // decoded bytes of all entries
constexpr int PACK_LEVEL_LIMIT = 500;
constexpr int PACK_ENTRY_LIMIT = 2 * PACK_LEVEL_LIMIT + 8;
constexpr size_t PACK_ID_MAX = 32;
constexpr size_t PACK_TEXT_MAX = 60;  // title, author, version, game version
constexpr size_t PACK_DESCRIPTION_MAX = 76;
constexpr size_t PACK_ENTRY_NAME_MAX = 40;  // so "pack:<id>/<entry>" fits a list path
constexpr const char* PACK_MANIFEST = "manifest.txt";
constexpr const char* PACK_LIST = "levels.txt";
// The version written into the manifests this build makes.
constexpr const char* PACK_GAME_VERSION = "1.7";

struct PackManifest {
    std::string id, title, author, version, description, gameVersion;
};

struct PackLevel {
    std::string entry;     // "levels/<name>.dat"
    std::string text;      // the level file
    std::string solution;  // its key script ("" when the pack has none)
};

struct LevelPack {
    std::string file;  // where it was read from
    PackManifest manifest;
    std::vector<PackLevel> levels;
    std::vector<std::string> notes;  // parts skipped, one line each
};

// Reads and checks a pack. 0 read (skipped parts in `notes`); otherwise 1
// with the reason in *why: unreadable, not a pack, too large, unsafe or
// doubled entry names, a manifest or list that is missing or odd.
int readLevelPack(const char* path, LevelPack* out, std::string* why);

// Parses a manifest; 0, or 1 with the fault in *why.
int parseManifest(const std::string& text, PackManifest* out, std::string* why);
std::string formatManifest(const PackManifest& m);
// The level paths of a level list text, in order, read as the game reads a
// list (pack/listfile.h); lines before END that are not entries go to
// `errors`.
std::vector<std::string> listPaths(const std::string& text, std::vector<std::string>* errors);

// An entry name a pack may hold: 1..40 characters of letters, digits, '.',
// '_', '-' in at most two parts joined by '/', no part "." or "..".
bool validPackEntryName(const std::string& name);
// An id: 1..32 of lower-case letters, digits, '-' and '_'.
bool validPackId(const std::string& id);
// An id made from a title: lower case, runs of other characters as '-'.
std::string packIdFromTitle(const std::string& title);
// Text a manifest may hold: printable ASCII, at most `max` characters.
bool validPackText(const std::string& text, size_t max);

// The memory path of one of a pack's entries: "pack:<id>/<entry>".
std::string packEntryPath(const std::string& id, const std::string& entry);
// "levels/<name>.dat" -> "solutions/<name>.keys".
std::string packSolutionEntry(const std::string& levelEntry);

// Makes every level and solution of `pack` readable through the file layer
// under its memory paths (the previous files of that id are dropped first).
void publishLevelPack(const LevelPack& pack);
void withdrawLevelPack(const std::string& id);

// Tapes, the player's best runs (play/tapes.h), travel in packs as proofs.
constexpr const char* TAPES_DIR = "data/tapes";
// "data/tapes/easy01.keys" for data/level/easy01.dat, custom-level01 for the
// player's own data/custom/level01.dat, pack-<id>-levels-<name> for a
// pack's level; "" for a path that names nothing.
std::string tapePathFor(const char* levelPath);
