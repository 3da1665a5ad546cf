// Best results per level: fewest steps (cells walked) and shortest play time,
// kept in data/records.txt. The file is the player's own: read from the
// plain folder only, and merged with what is on disk before each write, so a
// second copy of the game running at the same time never loses a better
// record.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr const char* RECORDS_PATH = "data/records.txt";

struct LevelRecord {
    std::string level;  // the level file's path, as its list names it
    int32_t steps = 0;
    int32_t ms = 0;  // play time: simulation steps of 20 ms
};

struct RecordTable {
    std::vector<LevelRecord> records;               // in file order
    std::unordered_map<std::string, size_t> index;  // level -> its record
    const LevelRecord* find(const char* level) const;
    void clear();
    // Keeps the better of each value; 1 fewer steps, 2 shorter time (or a
    // first record: both).
    int merge(const LevelRecord& r);
};

// The records the game shows (the file as last read or written).
extern RecordTable records;

// Lines "<steps> <ms> <path>"; other lines are skipped (and kept in the file
// by every write). A missing file is an empty table. 0 read, 1 not read.
int readRecords(const char* path, RecordTable* out);
// Adds a finished run: under the lock the file is read afresh, merged with
// the run and written through a temporary file; every line it holds stays
// (a level named twice keeps its best on its first line). A file that exists
// but cannot be read is left alone. `records` then holds the merged table.
// Returns what the run improved (as RecordTable::merge) against the file;
// *written is 0 when the file could not be written (the old file stays whole).
int addRecord(const char* path, const LevelRecord& run, int* written = nullptr);

// "112 0:38": steps, then minutes and seconds (rounded up).
std::string shortRecordText(const LevelRecord& r);

// The end-of-level line about the run just finished ("" when none).
extern std::string lastRunText;
