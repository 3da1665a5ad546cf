#include <lzo/lzo1x.h>

#include <cstring>
#include <new>

#include "pack/archive.h"
#include "pack/entry.h"
#include "pack/format.h"

namespace {

constexpr uint32_t NO_BLOCK = 0xFFFFFFFFu;
// The decoded block plus slack for decompressors that copy in 4-byte units,
// then the scratch area for one block's stored bytes. Each slot has its own
// scratch because decoding runs outside the lock.
constexpr size_t BUFFER_BYTES = ARCHIVE_BLOCK_SIZE + 4;
constexpr size_t SLOT_BYTES = BUFFER_BYTES + ARCHIVE_BLOCK_SIZE;

struct OpenEntry {
    FILE* archiveStream = nullptr;
    uint32_t baseOffset = 0;
    uint32_t position = 0;
    uint32_t size = 0;
    uint32_t blockCount = 0;
    uint32_t currentBlock = NO_BLOCK;
    uint32_t validBytes = 0;
    unsigned char* blockTable = nullptr;  // blockCount records of 12 bytes
    unsigned char* buffer = nullptr;      // null while the slot is free

    unsigned char* scratch() { return buffer + BUFFER_BYTES; }
    void release() {
        delete[] blockTable;
        delete[] buffer;
        blockTable = nullptr;
        buffer = nullptr;
    }
    int loadBlock();
};

struct SlotTable {
    OpenEntry slots[ARCHIVE_SLOTS];
    ~SlotTable() {
        for (OpenEntry& s : slots) s.release();
    }
};
SlotTable table;

// Handle 1 is slot 0, which leaves 0 to mean failure. It takes no lock itself, because closeEntry
// calls it with archiveLock already held and a thread cannot lock that mutex twice.
OpenEntry* slotOf(int handle) {
    if (handle < 1 || handle > ARCHIVE_SLOTS) return nullptr;
    OpenEntry* s = &table.slots[handle - 1];
    return s->buffer ? s : nullptr;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Slashes are not folded here: findEntry has already turned them into the stored backslashes. The
// names are equal only if both end together.
bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (upperAscii(*a) != upperAscii(*b)) return false;
    return *a == *b;
}

int OpenEntry::loadBlock() {
    uint32_t index = position / ARCHIVE_BLOCK_SIZE;
    if (index == currentBlock) return 0;
    if (index >= blockCount) return 1;
    // The buffer is about to change: until the block is whole it holds none.
    currentBlock = NO_BLOCK;
    const unsigned char* record = blockTable + size_t(index) * ARCHIVE_BLOCK_RECORD_SIZE;
    uint64_t where = uint64_t(baseOffset) + archiveLe32(record);
    uint32_t stored = uint32_t(record[8]) | uint32_t(record[9]) << 8;
    if (stored > ARCHIVE_BLOCK_SIZE) return 1;
    uint32_t expected = index + 1 == blockCount ? size - index * ARCHIVE_BLOCK_SIZE : ARCHIVE_BLOCK_SIZE;
    unsigned char* in = stored == 0 ? buffer : scratch();
    size_t want = stored == 0 ? ARCHIVE_BLOCK_SIZE : stored;
    {
        std::lock_guard<std::mutex> hold(archiveLock());
        if (std::fseek(archiveStream, long(where), SEEK_SET) != 0 ||
            std::fread(in, 1, want, archiveStream) != want)
            return 1;
    }
    int rc = decodeBlock(in, stored, expected, buffer);
    if (rc != 0) return rc;
    validBytes = expected;
    currentBlock = index;
    return 0;
}

}  // namespace

int decodeBlock(unsigned char* stored, uint32_t storedLength, uint32_t expected, unsigned char* out) {
    if (expected == 0 || expected > ARCHIVE_BLOCK_SIZE) return 2;
    if (storedLength == 0) {
        // A raw block always stores 32768 bytes; a short last one is padded.
        unscramble(stored, ARCHIVE_BLOCK_SIZE, ARCHIVE_BLOCK_KEY);
        if (stored != out) std::memcpy(out, stored, expected);
        return 0;
    }
    unscramble(stored, storedLength, ARCHIVE_BLOCK_KEY);
    lzo_uint outLength = ARCHIVE_BLOCK_SIZE;
    int r = lzo1x_decompress_safe(stored, storedLength, out, &outLength, nullptr);
    return r == LZO_E_OK && outLength == expected ? 0 : 2;
}

const ArchiveEntry* findEntry(const char* path) {
    const ArchiveEntry* dir = archiveDirectory();
    if (!path || !dir) return nullptr;
    char work[ARCHIVE_MAX_NAME + 1];
    size_t len = 0;
    for (; path[len]; ++len) {
        if (len == ARCHIVE_MAX_NAME) return nullptr;  // too long to be an entry
        work[len] = path[len] == '/' ? '\\' : upperAscii(path[len]);
    }
    work[len] = 0;
    uint32_t count = archiveDirectorySize();
    for (uint32_t i = 0; i < count; ++i)
        if (sameName(dir[i].name, work)) return &dir[i];
    return nullptr;
}

int openEntry(const ArchiveEntry* entry) {
    if (!entry || entry->size >= ARCHIVE_MAX_ENTRY_SIZE) return 0;
    // Rounds up: 32769 bytes need 2 blocks and 0 bytes need none. An empty entry can still get a
    // handle, on which a read returns 0 at once.
    uint32_t blocks = uint32_t((uint64_t(entry->size) + ARCHIVE_BLOCK_SIZE - 1) / ARCHIVE_BLOCK_SIZE);
    size_t tableBytes = size_t(blocks) * ARCHIVE_BLOCK_RECORD_SIZE;
    // Held to the end, because finding the free slot, claiming it through buffer and moving the
    // shared stream must not interleave with another open or read.
    std::lock_guard<std::mutex> hold(archiveLock());
    int k = 0;
    while (k < ARCHIVE_SLOTS && table.slots[k].buffer) ++k;
    if (k == ARCHIVE_SLOTS) return 0;
    OpenEntry& s = table.slots[k];
    s.blockTable = new (std::nothrow) unsigned char[tableBytes ? tableBytes : 1];
    s.buffer = new (std::nothrow) unsigned char[SLOT_BYTES];
    if (!s.blockTable || !s.buffer) {
        s.release();
        return 0;
    }
    s.archiveStream = entry->archiveStream;
    s.baseOffset = entry->baseOffset;
    s.size = entry->size;
    s.position = 0;
    s.currentBlock = NO_BLOCK;
    s.validBytes = 0;
    s.blockCount = blocks;
    if (std::fseek(s.archiveStream, long(entry->blockTableOffset), SEEK_SET) != 0 ||
        std::fread(s.blockTable, 1, tableBytes, s.archiveStream) != tableBytes) {
        s.release();
        return 0;
    }
    return k + 1;
}

int closeEntry(int handle) {
    std::lock_guard<std::mutex> hold(archiveLock());
    OpenEntry* s = slotOf(handle);
    if (!s) return -1;
    s->release();
    return 0;
}

void closeAllEntries() {
    for (int k = 1; k <= ARCHIVE_SLOTS; ++k) closeEntry(k);
}

size_t readEntry(void* dst, size_t size, size_t count, int handle) {
    OpenEntry* s = slotOf(handle);
    if (!s || s->position >= s->size) return 0;
    if (s->loadBlock() != 0) return 0;
    size_t wanted;
    if (__builtin_mul_overflow(size, count, &wanted)) wanted = SIZE_MAX;
    if (wanted == 0) return 0;
    auto* out = static_cast<unsigned char*>(dst);
    size_t copied = 0;
    for (;;) {
        uint32_t offset = s->position % ARCHIVE_BLOCK_SIZE;
        size_t n = s->validBytes > offset ? s->validBytes - offset : 0;
        if (n > s->size - s->position) n = s->size - s->position;  // never past the end
        if (n > wanted - copied) n = wanted - copied;
        std::memcpy(out + copied, s->buffer + offset, n);
        copied += n;
        s->position += uint32_t(n);
        if (copied == wanted || n == 0 || s->position >= s->size || s->currentBlock + 1 == s->blockCount)
            break;
        if (s->loadBlock() != 0) return 0;
    }
    return copied / size;
}

char* getsEntry(char* dst, int n, int handle) {
    OpenEntry* s = slotOf(handle);
    if (!s || n <= 0 || s->position >= s->size) return nullptr;
    if (s->loadBlock() != 0) return nullptr;
    int taken = 0, appended = 0;
    while (taken < n - 1 && s->position < s->size) {
        if (s->position / ARCHIVE_BLOCK_SIZE != s->currentBlock && s->loadBlock() != 0) return nullptr;
        char c = char(s->buffer[s->position % ARCHIVE_BLOCK_SIZE]);
        ++s->position;
        ++taken;
        if (c == '\r') continue;  // every carriage return goes, wherever it stands
        dst[appended++] = c;
        if (c == '\n') break;
    }
    if (appended == 0) return nullptr;
    dst[appended] = 0;
    return dst;
}

int seekEntry(int handle, long offset, int origin) {
    OpenEntry* s = slotOf(handle);
    if (!s) return 1;
    const int64_t size = s->size;
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1:
        if (offset > size || offset < -size) return 1;  // no overflow below
        target = int64_t(s->position) + offset;
        break;
    case 2:
        if (offset > 0 || offset < -size) return 1;
        target = size + offset;
        break;
    default: return 2;
    }
    // The end itself is a valid target: with size 100, origin 2 and offset -10 give 90, and offset
    // 0 gives 100, where reads return nothing.
    if (target < 0 || target > size) return 1;
    s->position = uint32_t(target);
    return 0;
}

long tellEntry(int handle) {
    OpenEntry* s = slotOf(handle);
    return s ? long(s->position) : -1;
}
