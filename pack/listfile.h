// Level-list files as text: the one set of rules every program that rewrites
// a list follows (the game's progress, the editor's My Levels, the
// launcher's merge of an installed list, export, per-pack progress).
//
// A rewrite never starts from memory: under the players' files lock it reads
// the file as it is on disk now and changes only what it means to. Every
// line it does not understand (notes after END, entries past the game's 200,
// lines longer than 79 characters, anything malformed) is written back byte
// for byte, and a file that exists but cannot be read is never replaced.
//
// Duplicate entries: a list may name one level twice. Each line keeps its own
// mark; the n-th line naming a path is matched with the n-th entry for that
// path a program holds, never with another line of the same path.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The longest level path an entry may name: the game keeps 79 characters.
// A line naming a longer one is no entry (it is kept, never cut). The line
// itself may be longer: a mark written into a line must never turn an entry
// into a line the game no longer reads.
constexpr size_t LIST_PATH_MAX = 79;
// The game shows the first this many entries of a list.
constexpr int LIST_ENTRIES_SHOWN = 200;

struct ListLine {
    std::string text;    // as in the file, without the line end
    bool entry = false;  // a "check path" line before END the game reads
    bool afterEnd = false;
    bool longPath = false;  // an entry but for its path, too long to keep
    int32_t check = 0;      // entries: the stored mark (0: not completed)
    std::string path;       // entries: the level file
};

struct ListText {
    std::vector<ListLine> lines;
    bool hasEnd = false;
    int endLine = -1;  // index of the END line, -1 without one
};

// Splits a list's bytes into lines (a final line without its line end counts
// too) and classifies each one as the game's reader does.
ListText parseListText(const std::string& bytes);
// The lines back as bytes, each ended by a line feed.
std::string formatListText(const ListText& list);
// Reads what the game reads of one line: its mark and level path. False for
// a line that is not an entry (the END test is separate).
bool parseListEntry(const std::string& line, int32_t* check, std::string* path);
// Sets the mark of entry line `i`, keeping its blanks and trailing words.
void setListMark(ListText* list, size_t i, int32_t check);
// Inserts an entry line before END (at the end of a list without one).
void appendListEntry(ListText* list, const std::string& line);

// Reads a list file from the plain folder: 0 read, 1 there is no such file,
// -1 it exists but cannot be read (too large, not a regular file, no access;
// a message is printed).
int readListFile(const char* path, ListText* out);

// The one way to rewrite a list: under the lock, `change` gets the file as it
// is now (`exists` false and no lines for a missing file) and edits it; it
// returns false to leave the file alone. A file that cannot be read is not
// rewritten. 0 written (or nothing to change), -1 not written (*error says
// why when given).
int rewriteListFile(const char* path, const std::function<bool(ListText& list, bool exists)>& change,
                    std::string* error = nullptr);

// The marks a program holds for the entries it read, in file order.
struct ListMark {
    std::string path;
    int32_t check = 0;  // the mark to store; 0 for a level not completed here
};
// Marks merged into the lines on disk: the better of both for each entry (a
// completed level stays completed, whoever completed it); entries the disk
// holds that `mine` does not are kept as they are; entries of `mine` the
// disk no longer holds are appended only when the file had no entries at all
// (it was missing or emptied). True when a line changed.
bool mergeListMarks(ListText* disk, const std::vector<ListMark>& mine);
// The merge a program with its own marks writes: rewriteListFile plus
// mergeListMarks; a missing file is written from `mine`. Per-pack progress
// files use this too. 0, or -1 (see rewriteListFile).
int writeListMarks(const char* path, const std::vector<ListMark>& mine, std::string* error = nullptr);

// The launcher's merge of an installed list into the player's copy: the
// player's lines stay as they are (entries added by hand or by a patch,
// marks, notes, order); an installed entry the player's copy lacks is put
// in after the installed entry before it; an entry the previous installed
// list (`base`, empty: not known) had and the new one dropped is removed. An
// installed list without entries leaves the player's copy alone. The file's
// mode and owner stay. 0, or -1 with *error.
int mergeInstalledList(const char* installed, const char* player, const char* base, std::string* error);
// The same merge on texts, for the tools that check it.
ListText mergeInstalledText(const ListText& installed, const ListText& player, const ListText* base);
