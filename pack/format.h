// Layout constants of the archive format, shared by the reader (pack/) and the
// writer (tools/gdpack). They only make the stored bytes look unlike the plain
// data; they are a format detail, not a secret, and nothing checks integrity
// with them. Changing any of them makes every existing archive unreadable.
#pragma once
#include <cstdint>

// Added to the running key after each scrambled word or byte.
constexpr uint32_t ARCHIVE_KEY_STEP = 0x2F6B1D93u;
// Each directory record's key is the previous one times this (mod 2^32).
constexpr uint32_t ARCHIVE_RECORD_KEY_MULTIPLIER = 0x0019660Du;
// Starting key of every stored block of entry data.
constexpr uint32_t ARCHIVE_BLOCK_KEY = 0x6A5C3E71u;

// Written into header bytes 0-3 by our writer ("GDP1"); the reader ignores it.
constexpr uint32_t ARCHIVE_FORMAT_WORD = 0x31504447u;

constexpr uint32_t ARCHIVE_HEADER_SIZE = 16;
constexpr uint32_t ARCHIVE_BLOCK_SIZE = 32768;      // decoded bytes per block
constexpr uint32_t ARCHIVE_BLOCK_RECORD_SIZE = 12;  // one block table record
constexpr uint32_t ARCHIVE_MAX_NAME = 259;          // longest path that can match
// Entries are refused from this size on: positions are signed 32-bit values.
constexpr uint32_t ARCHIVE_MAX_ENTRY_SIZE = 0x80000000u;

// Numbers in archives are little-endian.
inline uint32_t archiveLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
