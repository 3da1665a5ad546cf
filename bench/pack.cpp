// Reading the game's data: every entry of the staged game.dat through the
// file layer against the same files read plain, and our block decoding
// (unscramble, decompress, length check) against a bare LZO loop over the
// same blocks. Run after a build has staged build/game/.
#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pack/archive.h"
#include "pack/entry.h"
#include "pack/format.h"
#include "pack/vfile.h"

namespace {

const std::string GAME_DAT = std::string(GD_BINARY_DIR) + "/game/game.dat";
const std::string TREE = std::string(GD_BINARY_DIR) + "/stage_tree/";

// Copies the names out, so they outlive the mount, and leaves nothing mounted; the plain-file run
// depends on that. An archive that does not mount gives an empty list, which makes readAll skip
// the benchmark.
std::vector<std::string> entryNames() {
    std::vector<std::string> names;
    if (mountArchive(GAME_DAT.c_str(), -1) == 0)
        for (uint32_t i = 0; i < archiveDirectorySize(); ++i) names.push_back(archiveDirectory()[i].name);
    unmountArchives();
    return names;
}

// The loaders' whole-file pattern: size by seeking, then one read.
size_t readWhole(const char* name, std::vector<char>& buf) {
    PackedFile f = pfOpen(name, "rb");
    if (!f) return 0;
    // The last argument is the seek origin: 2 is the end, 0 the start.
    pfSeek(f, 0, 2);
    long n = pfTell(f);
    pfSeek(f, 0, 0);
    // The caller passes the same buffer for every file, and resize never gives capacity back, so
    // after the largest file no more allocation is timed. The extra byte keeps the buffer
    // non-empty for an empty file.
    buf.resize(size_t(n) + 1);
    size_t got = pfRead(buf.data(), 1, size_t(n), f);
    pfClose(f);
    return got;
}

// Both benchmarks run the same loop over the same names and differ only in the setup, which is
// done before the timing: either the archive is mounted, or nothing is and each name becomes a
// path on disk.
void readAll(benchmark::State& state, bool fromArchive) {
    std::vector<std::string> names = entryNames();
    if (names.empty()) {
        state.SkipWithError("no staged game.dat: build the stage target first");
        return;
    }
    if (fromArchive) {
        mountArchive(GAME_DAT.c_str(), -1);
    } else {
        for (std::string& n : names) {
            // Archive names may use backslashes, which are not separators on disk: a\b.txt becomes
            // TREE followed by a/b.txt.
            for (char& c : n)
                if (c == '\\') c = '/';
            n = TREE + n;
        }
    }
    std::vector<char> buf;
    size_t bytes = 0;
    for (auto _ : state)
        for (const std::string& n : names) bytes += readWhole(n.c_str(), buf);
    state.SetBytesProcessed(int64_t(bytes));
    unmountArchives();
}

void BM_ReadEntriesFromArchive(benchmark::State& state) { readAll(state, true); }
void BM_ReadSameFilesPlain(benchmark::State& state) { readAll(state, false); }
BENCHMARK(BM_ReadEntriesFromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameFilesPlain)->Unit(benchmark::kMillisecond);

struct StoredBlock {
    std::vector<unsigned char> bytes;  // as stored: scrambled
    // Length after decompression, checked by decodeBlock.
    uint32_t expected;
};

// Every compressed block of the archive, read straight from the file.
std::vector<StoredBlock> compressedBlocks() {
    std::vector<StoredBlock> blocks;
    if (mountArchive(GAME_DAT.c_str(), -1) != 0) {
        unmountArchives();
        return blocks;
    }
    FILE* fp = std::fopen(GAME_DAT.c_str(), "rb");
    for (uint32_t i = 0; fp && i < archiveDirectorySize(); ++i) {
        const ArchiveEntry& e = archiveDirectory()[i];
        // Rounded up, so a partly filled last block counts: an entry of 2.5 blocks has 3, an empty
        // one has 0 and an empty table.
        uint32_t count = (e.size + ARCHIVE_BLOCK_SIZE - 1) / ARCHIVE_BLOCK_SIZE;
        std::vector<unsigned char> table(size_t(count) * 12);
        std::fseek(fp, long(e.blockTableOffset), SEEK_SET);
        if (std::fread(table.data(), 1, table.size(), fp) != table.size()) break;
        for (uint32_t b = 0; b < count; ++b) {
            // Each table record takes 12 bytes, low byte first: the block's file offset in bytes 0
            // to 3 and its compressed size in bytes 8 and 9. The top offset byte is widened before
            // the shift, since a value of 128 or more would overflow a signed int.
            const unsigned char* r = &table[b * 12];
            uint32_t offset = r[0] | r[1] << 8 | r[2] << 16 | uint32_t(r[3]) << 24;
            uint32_t stored = r[8] | r[9] << 8;
            if (stored == 0) continue;
            StoredBlock sb;
            sb.bytes.resize(stored);
            // Only the last block may be shorter. For an entry of 2.5 blocks, b = 2 leaves half a
            // block; an exact multiple leaves a full one.
            sb.expected = b + 1 == count ? e.size - b * ARCHIVE_BLOCK_SIZE : ARCHIVE_BLOCK_SIZE;
            std::fseek(fp, long(offset), SEEK_SET);
            if (std::fread(sb.bytes.data(), 1, stored, fp) == stored) blocks.push_back(std::move(sb));
        }
    }
    if (fp) std::fclose(fp);
    unmountArchives();
    return blocks;
}

void BM_DecodeBlocksOurs(benchmark::State& state) {
    std::vector<StoredBlock> blocks = compressedBlocks();
    if (blocks.empty()) {
        state.SkipWithError("no compressed blocks: build the stage target first");
        return;
    }
    std::vector<unsigned char> scratch(ARCHIVE_BLOCK_SIZE), out(ARCHIVE_BLOCK_SIZE + 4);
    int64_t bytes = 0;
    for (auto _ : state) {
        // decodeBlock gets the scratch copy, so the stored blocks stay scrambled and every
        // iteration decodes the same input.
        for (const StoredBlock& b : blocks) {
            // The reader freads into its scratch area; the copy stands in for that.
            std::memcpy(scratch.data(), b.bytes.data(), b.bytes.size());
            if (decodeBlock(scratch.data(), uint32_t(b.bytes.size()), b.expected, out.data()) != 0)
                state.SkipWithError("a block did not decode");
            // Counts decoded bytes, as the bare loop does, so the two throughputs can be compared
            // directly.
            bytes += b.expected;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_DecodeBlocksBareLzo(benchmark::State& state) {
    std::vector<StoredBlock> blocks = compressedBlocks();
    if (blocks.empty()) {
        state.SkipWithError("no compressed blocks: build the stage target first");
        return;
    }
    // Unscrambles in place, once and before the timing, so the loop below measures decompression
    // alone. A second pass over the same bytes would no longer leave plain LZO data.
    for (StoredBlock& b : blocks) unscramble(b.bytes.data(), uint32_t(b.bytes.size()), ARCHIVE_BLOCK_KEY);
    std::vector<unsigned char> out(ARCHIVE_BLOCK_SIZE + 4);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const StoredBlock& b : blocks) {
            // Goes in as the room in out and comes back as the decoded length, so it must be set
            // again for each block. Otherwise a short last block would leave too little room for
            // the full block after it.
            lzo_uint n = ARCHIVE_BLOCK_SIZE;
            lzo1x_decompress_safe(b.bytes.data(), b.bytes.size(), out.data(), &n, nullptr);
            bytes += int64_t(n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeBlocksOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBlocksBareLzo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
