// Inside the archive layer: the merged directory and the 32 entry slots that
// back archive handles. Used by vfile.cpp, the tests and the benchmarks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

struct ArchiveEntry {
    char* name;                 // stored path, backslash separators, zero-terminated
    FILE* archiveStream;        // the mounted file; shared by all its entries
    uint32_t baseOffset;        // where the archive starts inside its file
    uint32_t size;              // decoded length
    uint64_t blockTableOffset;  // file position of the block table
};

constexpr int ARCHIVE_SLOTS = 32;

// Guards every positioning and read of a shared archive stream and the
// claiming and freeing of slots. Decoding runs outside it.
std::mutex& archiveLock();

// Reads the header and directory of the archive at `startOffset` in `fp`
// (not mounted: the entries name `fp`, and openEntry reads them from it).
// 0 with *count records in *out (free them with freeArchiveEntries), or
// mountArchive's 2 and 3.
int readArchiveDirectory(FILE* fp, long startOffset, ArchiveEntry** out, uint32_t* count);
void freeArchiveEntries(ArchiveEntry* entries, uint32_t count);

// The merged directory (null and 0 while nothing is mounted).
const ArchiveEntry* archiveDirectory();
uint32_t archiveDirectorySize();

// First entry whose name matches `path` in any case and with either slash;
// null when there is none or the path is longer than 259 characters.
const ArchiveEntry* findEntry(const char* path);
// Archive handle 1..32, or 0 when every slot is taken, the entry is too big
// or its block table cannot be read.
int openEntry(const ArchiveEntry* entry);
// 0 closed, -1 when the handle names no open entry.
int closeEntry(int handle);
void closeAllEntries();
size_t readEntry(void* dst, size_t size, size_t count, int handle);
char* getsEntry(char* dst, int n, int handle);
// 0 done, 1 target outside 0..size, 2 unknown origin; position unchanged on failure.
int seekEntry(int handle, long offset, int origin);
long tellEntry(int handle);

// Decodes one stored block read from the file: unscrambles `stored` in place,
// then copies (raw, storedLength 0) or decompresses it into `out` (capacity
// 32768 + 4). `expected` is the decoded length the block must have (32768, or
// the remainder for the last block). Returns 0, or 2 for a corrupt block.
int decodeBlock(unsigned char* stored, uint32_t storedLength, uint32_t expected, unsigned char* out);
