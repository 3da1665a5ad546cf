// The virtual file layer: every loader opens its data through these calls.
// Reading looks into mounted archives first, then plain files; writing always
// goes to plain files.
#pragma once
#include <cstddef>
#include <cstdio>

struct PackedFileRec;
typedef PackedFileRec* PackedFile;

PackedFile pfOpen(const char* path, const char* mode);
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

// Safe writing: pfCreate opens a temporary file beside `path`; pfCommit checks
// every write, then renames it over `path` (0), or removes it and leaves the
// old file whole (-1). pfAbandon drops the temporary file.
PackedFile pfCreate(const char* path);
int pfCommit(PackedFile f);
void pfAbandon(PackedFile f);
