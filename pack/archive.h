// Archives: read-only packages of data files, mounted at start-up. pfOpen
// (pack/vfile.h) looks names up in them before it opens plain files.
#pragma once
#include <cstddef>
#include <cstdint>

// Mounts the archive at `startOffset` inside the file at `path` (-1 means 0).
// Returns 0 mounted; 1 the file cannot be opened or 15 archives are already
// registered; 2 a seek or read failed, the header checksum is wrong or the
// directory is damaged; 3 out of memory; 666 the compression library refused
// to initialise (the entries stay mounted). The only output is one line for
// each entry that names a player's own file, which is never read from here. The archive
// mounted first wins a name lookup, so mount "patch.dat" before "game.dat".
int mountArchive(const char* path, long startOffset);

// Closes every archive handle, drops the directory and closes every archive
// file. Afterwards pfOpen opens plain files only.
void unmountArchives();

// True while a mount has read a directory (until unmountArchives).
bool archivesMounted();

// Undoes (and, applied again, redoes) the scrambling of `length` bytes in
// place, starting from `key`.
void unscramble(unsigned char* bytes, uint32_t length, uint32_t key);

// Adler-32 with both sums starting at 0, as the archive header stores it.
uint32_t archiveChecksum(const unsigned char* bytes, size_t length);
