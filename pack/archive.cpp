#include "pack/archive.h"

#include <lzo/lzo1x.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "pack/entry.h"
#include "pack/format.h"
#include "pack/playerfiles.h"
#include "pack/vfile.h"

namespace {

constexpr int MAX_ARCHIVES = 15;
// Smallest directory record: length, a one-byte name, size and table offset.
constexpr uint64_t MIN_RECORD = 2 + 1 + 8;

FILE* archiveFiles[MAX_ARCHIVES];
int archiveFileCount = 0;

ArchiveEntry* directory = nullptr;
uint32_t directoryCount = 0;

int lzoState = 0;  // 0 not tried, 1 ready, -1 refused: lzo_init runs once

// count is the number of records whose name has been set, which after a failed read can be fewer
// than were allocated; the other name pointers hold no value yet.
void freeEntries(ArchiveEntry* entries, uint32_t count) {
    if (!entries) return;
    for (uint32_t i = 0; i < count; ++i) delete[] entries[i].name;
    delete[] entries;
}

// Leaves the stream at its end, so the caller has to seek before reading.
long fileLength(FILE* fp) {
    if (std::fseek(fp, 0, SEEK_END) != 0) return -1;
    return std::ftell(fp);
}

// Reads the n directory records at the stream's position into `out`.
// `available` is the number of file bytes from there to the end.
int readDirectory(FILE* fp, uint32_t n, uint32_t key, uint32_t start, uint64_t available, ArchiveEntry* out,
                  uint32_t* done) {
    for (uint32_t e = 0; e < n; ++e) {
        unsigned char len2[2];
        if (available < MIN_RECORD || std::fread(len2, 1, 2, fp) != 2) return 2;
        available -= 2;
        uint32_t len = uint32_t(len2[0]) | uint32_t(len2[1]) << 8;
        if (len == 0 || len + 8 > available) return 2;
        // One byte more than stored, so a name that lost its zero is still ended.
        auto* name = new (std::nothrow) char[len + 1];
        if (!name) return 3;
        unsigned char tail[8];
        if (std::fread(name, 1, len, fp) != len || std::fread(tail, 1, 8, fp) != 8) {
            delete[] name;
            return 2;
        }
        available -= len + 8;
        unscramble(reinterpret_cast<unsigned char*>(name), len, key);
        name[len] = 0;
        tail[0] ^= uint8_t(key);
        tail[1] ^= uint8_t(key + ARCHIVE_KEY_STEP);
        ArchiveEntry& entry = out[e];
        entry.name = name;
        entry.archiveStream = fp;
        entry.baseOffset = start;
        entry.size = archiveLe32(tail);
        entry.blockTableOffset = uint64_t(archiveLe32(tail + 4)) + start;
        *done = e + 1;
        key *= ARCHIVE_RECORD_KEY_MULTIPLIER;
    }
    return 0;
}

// The file layer never reads a player's file from an archive; say so once
// for each one a patch carries.
void reportPlayerFiles(const char* archive, const ArchiveEntry* entries, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (!isPlayerFile(entries[i].name)) continue;
        std::string name = entries[i].name;
        for (char& c : name)
            if (c == '\\') c = '/';
        std::printf("%s holds %s, a file of the player's own: the plain file is used, not this entry\n",
                    archive, name.c_str());
    }
}

}  // namespace

std::mutex& archiveLock() {
    static std::mutex lock;
    return lock;
}

const ArchiveEntry* archiveDirectory() { return directory; }
uint32_t archiveDirectorySize() { return directoryCount; }
bool archivesMounted() { return directory != nullptr; }

// XOR undoes itself, so one routine serves both ways. Whole groups of four words are handled
// first, then one byte for each word left over. With 30 bytes, words is 7: one group covers 16
// bytes, three single bytes follow, and the last 11 stay as they are.
void unscramble(unsigned char* bytes, uint32_t length, uint32_t key) {
    uint32_t words = length / 4;
    unsigned char* p = bytes;
    for (uint32_t i = 0; i + 4 <= words; i += 4) {
        for (int w = 0; w < 4; ++w, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            v ^= __builtin_bswap32(key);  // words are stored little-endian
#else
            v ^= key;
#endif
            std::memcpy(p, &v, 4);
            key += ARCHIVE_KEY_STEP;
        }
    }
    for (uint32_t i = 0; i < words % 4; ++i, ++p) {
        *p ^= uint8_t(key);
        key += ARCHIVE_KEY_STEP;
    }
}

uint32_t archiveChecksum(const unsigned char* bytes, size_t length) {
    const uint32_t MOD = 65521;
    uint32_t a = 0, b = 0;
    while (length > 0) {
        // 5552 is the longest run for which b, starting below 65521, still fits in 32 bits before
        // the remainder is taken.
        size_t run = length < 5552 ? length : 5552;
        length -= run;
        while (run--) {
            a += *bytes++;
            b += a;
        }
        a %= MOD;
        b %= MOD;
    }
    return b << 16 | a;
}

int readArchiveDirectory(FILE* fp, long startOffset, ArchiveEntry** out, uint32_t* count) {
    *out = nullptr;
    *count = 0;
    long total = fileLength(fp);
    // Compared unsigned: where long is 32 bits, long(UINT32_MAX) is -1.
    if (startOffset < 0 || uint64_t(startOffset) > UINT32_MAX || total < 0) return 2;
    const uint32_t start = uint32_t(startOffset);
    unsigned char header[ARCHIVE_HEADER_SIZE];
    if (std::fseek(fp, startOffset, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, fp) != sizeof header)
        return 2;
    if (archiveChecksum(header, 12) != archiveLe32(header + 12)) return 2;
    const uint32_t n = archiveLe32(header + 4);
    const uint32_t dirOffset = archiveLe32(header + 8);

    // A damaged count must not make us allocate for records the file cannot hold.
    uint64_t dirStart = uint64_t(start) + dirOffset;
    uint64_t available = dirStart <= uint64_t(total) ? uint64_t(total) - dirStart : 0;
    if (uint64_t(n) > available / MIN_RECORD) return 2;

    ArchiveEntry* entries = new (std::nothrow) ArchiveEntry[n ? n : 1];
    if (!entries) return 3;
    uint32_t done = 0;
    int rc = 2;
    if (std::fseek(fp, long(dirStart), SEEK_SET) == 0)
        rc = readDirectory(fp, n, dirOffset, start, available, entries, &done);
    if (rc != 0) {
        freeEntries(entries, done);
        return rc;
    }
    *out = entries;
    *count = n;
    return 0;
}

void freeArchiveEntries(ArchiveEntry* entries, uint32_t count) { freeEntries(entries, count); }

int mountArchive(const char* path, long startOffset) {
    if (startOffset == -1) startOffset = 0;
    if (!path) return 1;
    FILE* fp = openRegularFile(path, "rb");
    if (!fp) return 1;
    if (archiveFileCount >= MAX_ARCHIVES) {
        std::fclose(fp);
        return 1;
    }
    // Registered from here on: unmountArchives closes it even if the mount fails.
    archiveFiles[archiveFileCount++] = fp;

    ArchiveEntry* entries = nullptr;
    uint32_t n = 0;
    if (int rc = readArchiveDirectory(fp, startOffset, &entries, &n)) return rc;
    reportPlayerFiles(path, entries, n);

    int result = 0;
    if (!directory) {
        directory = entries;
        directoryCount = n;
        if (lzoState == 0) lzoState = lzo_init() == LZO_E_OK ? 1 : -1;
        if (lzoState < 0) result = 666;
    } else {
        auto* merged = new (std::nothrow) ArchiveEntry[uint64_t(directoryCount) + n];
        if (!merged) {
            freeEntries(entries, n);
            return 3;
        }
        std::memcpy(merged, directory, sizeof(ArchiveEntry) * directoryCount);
        if (n) std::memcpy(merged + directoryCount, entries, sizeof(ArchiveEntry) * n);
        delete[] directory;  // the names moved into `merged`
        delete[] entries;
        directory = merged;
        directoryCount += n;
    }
    return result;
}

void unmountArchives() {
    if (directory) {
        closeAllEntries();
        freeEntries(directory, directoryCount);
        directory = nullptr;
        directoryCount = 0;
    }
    // Runs even with no directory, since a failed mount can leave its file registered.
    for (int i = 0; i < archiveFileCount; ++i) std::fclose(archiveFiles[i]);
    archiveFileCount = 0;
}
