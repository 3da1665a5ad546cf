// The virtual file layer: every loader opens its data through these calls.
// Reading looks into mounted archives first, then plain files; writing always
// goes to plain files. The player's own files (pack/playerfiles.h) are read
// from plain files only. A plain file is read only when it is a regular file
// (never a FIFO, device, folder or socket, and opening never blocks), and a
// text file (a mode without "b") only up to TEXT_FILE_LIMIT bytes; pfOpen
// prints a line for a file refused for its size, nothing otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint64_t TEXT_FILE_LIMIT = 1 << 20;

struct PackedFileRec;
typedef PackedFileRec* PackedFile;

PackedFile pfOpen(const char* path, const char* mode);

// Memory files: names starting with MEMORY_FILE_PREFIX ("pack:<id>/...", a
// level pack's entries) are served from memory only, read-only, never from a
// plain file or an archive; no other name ever reaches them. Adding a name
// again replaces it; dropping takes every name under `prefix`.
constexpr const char* MEMORY_FILE_PREFIX = "pack:";
void pfAddMemoryFile(const std::string& path, std::string bytes);
void pfDropMemoryFiles(const std::string& prefix);
// pfOpen without the archives: the plain file or null.
PackedFile pfOpenPlain(const char* path, const char* mode);
// Reads `bytes` (copied) as a plain file opened with `mode` would read them:
// for the readers' one code path on text that never was a file.
PackedFile pfOpenMemory(const std::string& bytes, const char* mode);
int pfClose(PackedFile f);  // -1 for null
size_t pfRead(void* dst, size_t size, size_t count, PackedFile f);
char* pfGets(char* dst, int n, PackedFile f);
int pfSeek(PackedFile f, long offset, int origin);
long pfTell(PackedFile f);
size_t pfWrite(const void* src, size_t size, size_t count, PackedFile f);

// The plain stream behind a handle (null for an archive entry), for writers
// that format text.
FILE* pfStream(PackedFile f);
int pfPrintf(PackedFile f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Safe writing: pfCreate makes a new temporary file beside `path`
// ("<path>.<pid>.tmp", created afresh, never through a link, with the mode
// and, where permitted, the owner of the file it replaces, or 0644 under
// the umask); pfCommit checks every write,
// syncs the file, renames it over `path` and syncs the folder (0), or removes
// it and leaves the old file whole (-1). pfAbandon drops the temporary file.
// One writer per path at a time within a process.
PackedFile pfCreate(const char* path);
// The temporary name pfCreate uses for `path` in this process.
std::string pfTempPath(const std::string& path);
int pfCommit(PackedFile f);
void pfAbandon(PackedFile f);
// Told the path of every file pfCommit has put in place (the browser build
// copies it to lasting storage there). Null: nobody.
void setCommitObserver(void (*observer)(const char* path));

// Opens `path` for reading with the standard I/O `mode` when it is a regular
// file, without blocking on a FIFO or device; null (errno set) otherwise.
// `size`, when given, receives the file's length.
FILE* openRegularFile(const char* path, const char* mode, uint64_t* size = nullptr);
