// Archives written by the gdpack writer, read back through the file layer.
#include <climits>
#include <cstring>
#include <thread>

#include "helpers.h"

namespace {

// gtest builds a new fixture for each test, so dir is created before the body and destroyed after
// it, even when an ASSERT leaves the body early. The tests use bare relative names such as
// game.dat for what they write and mount.
struct Archive : ::testing::Test {
    ScratchDir dir;
};

TEST_F(Archive, EntriesRoundTripThroughTheFileLayer) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"data/cells.txt", textBytes(5000)},
        {"data/binary.bin", randomBytes(100000, 1)},
        {"data/two_blocks.bin", textBytes(65536)},  // exact multiple of a block
        {"data/empty.txt", ""},
        {"data/noise.bin", randomBytes(32 * 32768 + 1000, 2)},   // 33 blocks, raw but the last
        {"data/short_raw.bin", randomBytes(2 * 32768 - 10, 3)},  // last block too big to compress
    };
    packFiles("game.dat", files);
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    fs::remove_all("src");  // the archive alone must serve them
    for (auto& f : files) {
        SCOPED_TRACE(f.first);
        PackedFile h = pfOpen(f.first.c_str(), "rb");
        ASSERT_NE(h, nullptr);
        std::string got(f.second.size(), 0);
        EXPECT_EQ(pfRead(&got[0], 1, got.size(), h), got.size());
        EXPECT_TRUE(got == f.second);
        char c;
        char line[80];
        EXPECT_EQ(pfRead(&c, 1, 1, h), 0u);
        EXPECT_EQ(pfGets(line, sizeof line, h), nullptr);
        EXPECT_EQ(pfTell(h), long(f.second.size()));
        EXPECT_EQ(pfClose(h), 0);
        EXPECT_TRUE(readViaLayer(f.first) == f.second);
    }
}

TEST_F(Archive, IncompressibleFullBlocksAreStoredRaw) {
    packFiles("game.dat", {{"noise.bin", randomBytes(3 * 32768 + 100, 4)},
                           {"text.txt", textBytes(40000)},
                           {"short.bin", randomBytes(2 * 32768 - 10, 3)}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    std::string bytes = readFile("game.dat");
    const ArchiveEntry* noise = findEntry("noise.bin");
    const ArchiveEntry* text = findEntry("text.txt");
    ASSERT_TRUE(noise && text);
    auto stored = [&](const ArchiveEntry* e, int block) {
        size_t at = size_t(e->blockTableOffset) + 12 * block + 8;
        return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8;
    };
    for (int b = 0; b < 3; ++b) EXPECT_EQ(stored(noise, b), 0) << b;
    EXPECT_GT(stored(noise, 3), 100);                 // a short last block is compressed, even if it grows
    EXPECT_EQ(stored(findEntry("short.bin"), 1), 0);  // would not fit 16 bits compressed: padded raw
    EXPECT_TRUE(readViaLayer("short.bin") == randomBytes(2 * 32768 - 10, 3));
    EXPECT_GT(stored(text, 0), 0);
    EXPECT_LT(stored(text, 0), 32768 / 4);
}

TEST_F(Archive, LookupIgnoresCaseAndSlashDirection) {
    packFiles("game.dat", {{"data/cells.txt", "cells\n"}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    for (const char* name : {"data/cells.txt", "DATA/CELLS.TXT", "Data\\Cells.Txt", "data\\cells.txt"})
        EXPECT_EQ(readViaLayer(name, "r"), "cells\n") << name;
    // A name in no archive opens the plain file exactly as written.
    writeFile("Plain/Only.txt", "plain");
    EXPECT_EQ(readViaLayer("Plain/Only.txt"), "plain");
    // Only archive lookups ignore case. For a plain file the name goes to the file system as
    // given, so this line relies on a file system that tells upper from lower case.
    EXPECT_EQ(pfOpen("plain/only.txt", "r"), nullptr);
}

TEST_F(Archive, PathsLongerThan259CharactersFallBackToPlainFiles) {
    // The longest name that can match, and a longer path sharing its start.
    std::string longest = "d\\" + std::string(257, 'x');
    // The part after the backslash has 257 characters, more than the 255 that common file systems
    // allow in one name. The bytes therefore come from a source file with a short name, and
    // writeArchive is called directly with the pair.
    writeFile("payload", "archived");
    std::vector<PackSource> sources = {{longest, "payload"}};
    std::string error;
    ASSERT_EQ(writeArchive("game.dat", 0, sources, &error), 0) << error;
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    EXPECT_EQ(readViaLayer(longest), "archived");
    // This name has 260 characters and its first 259 equal the archived one. Cutting long names
    // down before the comparison would make it match by mistake.
    EXPECT_EQ(findEntry((longest + "y").c_str()), nullptr);

    // 200 + 1 + 100 = 301 characters, too long for any archive entry. Each part stays below 255,
    // so the file system itself accepts the path.
    std::string plain = std::string(200, 'p') + "/" + std::string(100, 'q');
    writeFile(plain, "plain");
    EXPECT_EQ(readViaLayer(plain), "plain");
}

// Archives are searched in the order they were mounted, so the patch has to go in before the main
// archive. The different case of A.TXT shows that overriding follows the same name matching as
// lookup, and b.txt shows that names absent from the patch fall through to the next archive.
TEST_F(Archive, PatchMountedFirstOverridesByName) {
    packFiles("game.dat", {{"data/a.txt", "main a"}, {"data/b.txt", "main b"}}, 0, "main");
    packFiles("patch.dat", {{"data/A.TXT", "patched a"}}, 0, "patch");
    // A file that cannot be opened gives 1 and leaves nothing mounted, unlike the 2 for a file
    // that opens but is refused.
    EXPECT_EQ(mountArchive("missing.dat", -1), 1);
    EXPECT_FALSE(archivesMounted());
    ASSERT_EQ(mountArchive("patch.dat", -1), 0);
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    EXPECT_EQ(readViaLayer("data/a.txt"), "patched a");
    EXPECT_EQ(readViaLayer("data/b.txt"), "main b");
}

TEST_F(Archive, ThirtyTwoHandlesThenTheLowestFreeSlot) {
    packFiles("game.dat", {{"a.txt", "a"}});
    writeFile("a.txt", "plain");  // no fall-back once the name has matched
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    std::vector<PackedFile> open;
    for (int i = 0; i < 32; ++i) {
        open.push_back(pfOpen("a.txt", "r"));
        // A handle is not a real pointer but the slot number plus one. Slot 0 therefore gives 1,
        // and null stays free to mean failure.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(open.back()), uintptr_t(i + 1));
    }
    // With all 32 slots taken the open fails outright. The plain a.txt is not used instead,
    // because the name did match an archive entry.
    EXPECT_EQ(pfOpen("a.txt", "r"), nullptr);
    EXPECT_EQ(pfClose(open[4]), 0);
    EXPECT_EQ(pfClose(open[9]), 0);
    // Slots 4 and 9 are free, holding handles 5 and 10. The lower one is reused, so the old value
    // open[4] is valid again and now names a new open file.
    PackedFile again = pfOpen("a.txt", "r");
    EXPECT_EQ(again, open[4]);
    EXPECT_EQ(readViaLayer("a.txt"), "a");  // slot 10 is free as well
    // Entries of an archive are read-only and have no stdio stream behind them, so formatted
    // output fails and pfStream gives null.
    EXPECT_EQ(pfPrintf(again, "x"), -1);
    EXPECT_EQ(pfStream(again), nullptr);
    // Unmounting closes every handle; plain files only afterwards.
    unmountArchives();
    EXPECT_FALSE(archivesMounted());
    EXPECT_EQ(readViaLayer("a.txt"), "plain");
    // A handle left over from before the unmount fails without harm.
    char c;
    // Handle 1 no longer names an open slot. The read reports 0 items and the close reports -1
    // instead of touching the archive that is gone.
    EXPECT_EQ(pfRead(&c, 1, 1, open[0]), 0u);
    EXPECT_EQ(pfClose(open[0]), -1);
}

TEST_F(Archive, GetsDropsEveryCarriageReturnAndCountsIt) {
    packFiles(
        "game.dat",
        {{"crlf.txt", "A\r\nB"}, {"long.txt", "ABCDEFG\n"}, {"cr.txt", "x\n\r\r"}, {"mid.txt", "a\rb\n"}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    struct Case {
        const char* name;
        int capacity;
        std::vector<const char*> lines;  // then null
    };
    const Case cases[] = {
        {"crlf.txt", 80, {"A\n", "B"}},
        {"long.txt", 4, {"ABC", "DEF", "G\n"}},
        {"cr.txt", 80, {"x\n"}},  // a trailing run of carriage returns alone is the end
        {"mid.txt", 80, {"ab\n"}},
        {"mid.txt", 3, {"a", "b\n"}},  // the dropped CR used up a byte of the first call
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " capacity " + std::to_string(c.capacity));
        PackedFile h = pfOpen(c.name, "r");
        ASSERT_NE(h, nullptr);
        char buf[80];
        for (const char* want : c.lines) {
            ASSERT_NE(pfGets(buf, c.capacity, h), nullptr);
            EXPECT_STREQ(buf, want);
        }
        EXPECT_EQ(pfGets(buf, c.capacity, h), nullptr);
        pfClose(h);
    }
    PackedFile h = pfOpen("long.txt", "r");
    char buf[4];
    EXPECT_EQ(pfGets(buf, 0, h), nullptr);
    EXPECT_EQ(pfGets(buf, -1, h), nullptr);
    EXPECT_EQ(pfTell(h), 0);
    pfClose(h);
}

TEST_F(Archive, SeekStaysInsideTheEntry) {
    packFiles("game.dat", {{"e.bin", textBytes(1000)}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    PackedFile h = pfOpen("e.bin", "rb");
    ASSERT_NE(h, nullptr);
    struct Case {
        long offset;
        int origin;
        int result;
        long position;  // afterwards, starting from 10
    };
    const Case cases[] = {
        {0, 2, 0, 1000}, {1, 2, 1, 10},     {-1000, 2, 0, 0},     {-1001, 2, 1, 10},    {-11, 1, 1, 10},
        {-10, 1, 0, 0},  {990, 1, 0, 1000}, {991, 1, 1, 10},      {1000, 0, 0, 1000},   {1001, 0, 1, 10},
        {-1, 0, 1, 10},  {0, 5, 2, 10},     {LONG_MAX, 1, 1, 10}, {LONG_MIN, 2, 1, 10},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(pfSeek(h, 10, 0), 0);
        EXPECT_EQ(pfSeek(h, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(pfTell(h), c.position) << c.offset << " from " << c.origin;
    }
    char b;
    pfSeek(h, 0, 2);
    EXPECT_EQ(pfRead(&b, 1, 1, h), 0u);
    pfClose(h);
}

TEST_F(Archive, ReadsCrossBlockBoundariesAndCountWholeItems) {
    std::string data = randomBytes(70000, 5) + textBytes(30000);
    packFiles("game.dat", {{"e.bin", data}, {"ten.bin", "0123456789"}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    PackedFile h = pfOpen("e.bin", "rb");
    // Position 32760 is 8 bytes before the end of block 0, so the 20 bytes are 8 from block 0 and
    // 12 from block 1, ending at 32780.
    ASSERT_EQ(pfSeek(h, 32760, 0), 0);
    char buf[40000];
    ASSERT_EQ(pfRead(buf, 1, 20, h), 20u);
    EXPECT_EQ(std::string(buf, 20), data.substr(32760, 20));
    EXPECT_EQ(pfTell(h), 32780);
    // Straight over a whole block and into the last one.
    ASSERT_EQ(pfSeek(h, 32000, 0), 0);
    // The 40000 bytes from 32000 are 768 from block 0, all 32768 of block 1 and 6464 from block 2.
    // The result counts items of 4 bytes, hence 10000.
    ASSERT_EQ(pfRead(buf, 4, 10000, h), 10000u);
    EXPECT_TRUE(std::string(buf, 40000) == data.substr(32000, 40000));
    // An item size of 0 must give 0 rather than be used as a divisor.
    EXPECT_EQ(pfRead(buf, 0, 5, h), 0u);
    pfClose(h);

    h = pfOpen("ten.bin", "rb");
    // Four items of 3 bytes would need 12 bytes and only 10 are there. Three whole items are
    // counted, yet the odd tenth byte is consumed too, so the position ends at 10 and not 9.
    EXPECT_EQ(pfRead(buf, 3, 4, h), 3u);  // the partial fourth item is passed over
    EXPECT_EQ(pfTell(h), 10);
    pfClose(h);
}

TEST_F(Archive, ArchiveInsideALargerFile) {
    writeFile("bundle.bin", std::string(1000, 'J'));
    packFiles("bundle.bin", {{"data/cells.txt", textBytes(50000)}, {"data/b.bin", randomBytes(40000, 6)}},
              1000);
    std::string bytes = readFile("bundle.bin");
    EXPECT_EQ(bytes.substr(0, 1000), std::string(1000, 'J'));
    writeFile("bundle.bin", bytes + std::string(500, 'T'));
    EXPECT_EQ(mountArchive("bundle.bin", -1), 2);  // the header is not at 0
    unmountArchives();
    ASSERT_EQ(mountArchive("bundle.bin", 1000), 0);
    EXPECT_TRUE(readViaLayer("data/cells.txt") == textBytes(50000));
    EXPECT_TRUE(readViaLayer("data/b.bin") == randomBytes(40000, 6));
}

TEST_F(Archive, HeaderChecksumStartsAtZero) {
    const unsigned char words[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    // The running sum a goes 1, 3, 6, each value held for four bytes, and b adds a up after each
    // byte: 4 + 12 + 24 = 40, which is 0x28. The result is b in the high half and a in the low
    // half. Starting a at 1 would give 7 and 52 instead.
    EXPECT_EQ(archiveChecksum(words, 12), 0x00280006u);
    std::string big = randomBytes(20000, 7);  // past the 5552-byte reduction interval
    uint32_t a = 0, b = 0;
    // The comma keeps the order: b adds the a that was just updated. Reducing after every byte is
    // slow but cannot overflow, which makes this loop a reference for an implementation that
    // reduces less often.
    for (unsigned char c : big) a = (a + c) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(archiveChecksum(reinterpret_cast<const unsigned char*>(big.data()), big.size()), b << 16 | a);
}

TEST_F(Archive, BadHeaderChecksumMountsNothingAndTheFileIsClosed) {
    packFiles("game.dat", {{"a.txt", "archived"}});
    writeFile("a.txt", "plain");
    std::string bytes = readFile("game.dat");
    // The checksum sits at byte 12 of the header and covers the 12 bytes before it.
    uint32_t sum = le32(bytes, 12);
    const unsigned char* head = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t a = 1, b = 0;  // the standard Adler-32 start is refused
    for (int i = 0; i < 12; ++i) a = (a + head[i]) % 65521, b = (b + a) % 65521;
    for (uint32_t wrong : {sum + 1, b << 16 | a}) {
        putLe32(bytes, 12, wrong);
        writeFile("bad.dat", bytes);
        // Counting descriptors before the mount shows the life of a refused archive: one more file
        // is open after the refusal, and the count is back only after unmountArchives.
        int fds = openFdCount();
        EXPECT_EQ(mountArchive("bad.dat", -1), 2);
        EXPECT_FALSE(archivesMounted());
        EXPECT_EQ(readViaLayer("a.txt"), "plain");
        EXPECT_EQ(openFdCount(), fds + 1);  // still registered...
        unmountArchives();
        EXPECT_EQ(openFdCount(), fds);  // ...and closed by the unmount
    }
}

TEST_F(Archive, FifteenArchivesAtMost) {
    packFiles("game.dat", {{"a.txt", "a"}});
    int fds = openFdCount();
    // The same file may be mounted repeatedly. Each mount opens its own descriptor and adds its
    // single entry to the directory, which gives the 15 checked below.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(mountArchive("game.dat", -1), 0) << i;
    // The sixteenth mount fails with 1 and must not leave a descriptor open, so the count stays at
    // 15 above the start.
    EXPECT_EQ(mountArchive("game.dat", -1), 1);
    EXPECT_EQ(openFdCount(), fds + 15);
    EXPECT_EQ(archiveDirectorySize(), 15u);
    unmountArchives();
    EXPECT_EQ(openFdCount(), fds);
    EXPECT_EQ(mountArchive("game.dat", -1), 0);  // a fresh table after the unmount
}

TEST_F(Archive, DamagedDirectoriesAreRefusedWithoutCrashing) {
    packFiles("game.dat", {{"a.txt", "first"}, {"b.txt", "second"}});
    const std::string good = readFile("game.dat");
    // Puts a new entry count at byte 4 and directory offset at byte 8, then recomputes the
    // checksum. Without that the mount would be refused for the bad sum and the directory checks
    // would not be reached.
    auto withHeader = [&](uint32_t count, uint32_t dirOffset) {
        std::string b = good;
        putLe32(b, 4, count);
        putLe32(b, 8, dirOffset);
        unsigned char h[12];
        std::memcpy(h, b.data(), 12);
        putLe32(b, 12, archiveChecksum(h, 12));
        return b;
    };
    uint32_t dirOffset = le32(good, 8);
    std::string longName = good;
    // A directory record begins with a two-byte name length. Both bytes 0xFF claim 65535 bytes,
    // far more than this small file holds.
    longName[recordAt(good, 1)] = char(0xFF);  // a name running past the end of the file
    longName[recordAt(good, 1) + 1] = char(0xFF);
    std::string zeroName = good;
    zeroName[recordAt(good, 0)] = 0;
    zeroName[recordAt(good, 0) + 1] = 0;
    const std::pair<const char*, std::string> cases[] = {
        {"huge count", withHeader(0x7FFFFFFF, dirOffset)},
        {"count past the end", withHeader(3, dirOffset)},
        {"directory past the end", withHeader(2, 0xFFFFFFF0u)},
        {"name past the end", longName},
        {"empty name", zeroName},
        {"truncated", good.substr(0, good.size() - 3)},
    };
    for (auto& c : cases) {
        writeFile("bad.dat", c.second);
        EXPECT_EQ(mountArchive("bad.dat", -1), 2) << c.first;
        EXPECT_FALSE(archivesMounted()) << c.first;
        // Refused archives still occupy a place in the table, so each case starts from an empty
        // one.
        unmountArchives();
    }
    // A name that lost its terminating zero is ended behind its last byte.
    std::string unended = good;
    size_t rec = recordAt(good, 0);
    // The name begins 2 bytes into its record, so this is its last byte, the terminating zero.
    // Flipping the bits of 'Z' there turns the zero into that letter, and the entry is then found
    // as a.txtZ.
    unended[rec + 2 + nameLength(good, rec) - 1] ^= 'Z';
    writeFile("bad.dat", unended);
    ASSERT_EQ(mountArchive("bad.dat", -1), 0);
    EXPECT_EQ(readViaLayer("a.txtZ"), "first");
    EXPECT_EQ(readViaLayer("b.txt"), "second");
}

TEST_F(Archive, DamagedBlocksFailOnlyTheReadsThatNeedThem) {
    std::string data = textBytes(3 * 32768);
    packFiles("game.dat", {{"e.txt", data}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    // The position is worked out while the archive is mounted, since the entry belongs to the
    // directory that the unmount discards.
    const size_t record = size_t(findEntry("e.txt")->blockTableOffset) + 12;  // block 1
    unmountArchives();
    const std::string good = readFile("game.dat");
    uint32_t stored = uint8_t(good[record + 8]) | uint8_t(good[record + 9]) << 8;
    struct Case {
        const char* what;
        uint32_t storedLength;
        uint32_t dataOffset;
    };
    // Each case damages only the record of block 1: half of the compressed data, a length above
    // the 32768 bytes of a block, or data that starts where the file ends. The mount succeeds
    // every time, so such damage shows only when the block is read.
    const Case cases[] = {
        {"cut short", stored / 2, le32(good, record)},
        {"overlong", 40000, le32(good, record)},
        {"past the end of the file", stored, uint32_t(good.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        putLe32(bad, record, c.dataOffset);
        bad[record + 8] = char(c.storedLength);
        bad[record + 9] = char(c.storedLength >> 8);
        writeFile("bad.dat", bad);
        ASSERT_EQ(mountArchive("bad.dat", -1), 0);
        PackedFile h = pfOpen("e.txt", "r");
        char buf[100];
        ASSERT_EQ(pfRead(buf, 1, 100, h), 100u);
        pfSeek(h, 32768 + 5, 0);
        EXPECT_EQ(pfRead(buf, 1, 10, h), 0u);
        EXPECT_EQ(pfGets(buf, 80, h), nullptr);
        // Reading out of block 0 into block 1 fails as a whole.
        pfSeek(h, 32760, 0);
        // The first 8 of these 20 bytes lie in the good block 0, but the result is 0 and not 8.
        EXPECT_EQ(pfRead(buf, 1, 20, h), 0u);
        // Blocks 2 and 0 still read correctly on the same handle, so a failed block neither spoils
        // its neighbours nor leaves stale data behind for later reads.
        pfSeek(h, 2 * 32768 + 7, 0);
        ASSERT_EQ(pfRead(buf, 1, 10, h), 10u);
        EXPECT_EQ(std::string(buf, 10), data.substr(2 * 32768 + 7, 10));
        pfSeek(h, 3, 0);
        ASSERT_EQ(pfRead(buf, 1, 10, h), 10u);
        EXPECT_EQ(std::string(buf, 10), data.substr(3, 10));
        pfClose(h);
        unmountArchives();
    }
}

TEST_F(Archive, DecodedLengthMustMatchTheBlock) {
    // Directory sizes that disagree with what the blocks decode to.
    std::string data = textBytes(70000);  // blocks of 32768, 32768, 4464
    packFiles("game.dat", {{"e.txt", data}});
    const std::string good = readFile("game.dat");
    struct Case {
        uint32_t size;
        size_t readAt;  // where a read must fail
    };
    // The last block should hold what is left after 65536 bytes: 3464, 5464 or 100 here, while it
    // really decodes to 4464. Reading from it must fail whether the directory claims too little or
    // too much. The third case reads at 65536 because 66000 would lie past its claimed end of
    // 65636.
    for (Case c : {Case{69000, 66000}, Case{71000, 66000}, Case{65536 + 100, 65536}}) {
        SCOPED_TRACE(c.size);
        std::string bad = good;
        patchRecord(bad, 0, 0, 70000, c.size);
        writeFile("bad.dat", bad);
        ASSERT_EQ(mountArchive("bad.dat", -1), 0);
        PackedFile h = pfOpen("e.txt", "rb");
        ASSERT_NE(h, nullptr);
        char buf[16];
        // Block 0 is full under all three sizes, so it still reads.
        EXPECT_EQ(pfRead(buf, 1, 16, h), 16u);
        pfSeek(h, long(c.readAt), 0);
        EXPECT_EQ(pfRead(buf, 1, 16, h), 0u);
        pfClose(h);
        unmountArchives();
    }
}

TEST_F(Archive, EntriesBeyond65535BlocksKeepTheirBlocks) {
    // An entry of 2^31 - 1 bytes whose 65536 block records all reuse two real
    // blocks: 16-bit block bookkeeping would lose it, 32-bit reads it.
    packFiles("game.dat", {{"full", std::string(32768, 'F')}, {"rest", std::string(32767, 'R')}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    std::string bytes = readFile("game.dat");
    // A block record carries the position of its data, so copies of one record can stand for many
    // blocks. Both records and the old table position are taken before the unmount.
    std::string fullRec = bytes.substr(size_t(findEntry("full")->blockTableOffset), 12);
    std::string restRec = bytes.substr(size_t(findEntry("rest")->blockTableOffset), 12);
    uint32_t oldTable = uint32_t(findEntry("full")->blockTableOffset);
    unmountArchives();
    // The new block table is appended, so it starts at the old file size. Its 65536 records of 12
    // bytes take 786432 bytes, and the entry is then pointed at it.
    uint32_t table = uint32_t(bytes.size());
    std::string records;
    for (int i = 0; i < 65535; ++i) records += fullRec;
    records += restRec;
    bytes += records;
    // 65535 blocks of 32768 bytes plus one of 32767 make 2^31 - 1, the largest size still
    // accepted. The block count of 65536 would wrap to 0 in 16 bits.
    patchRecord(bytes, 0, 0, 32768, 0x7FFFFFFF);
    patchRecord(bytes, 0, 4, oldTable, table);
    writeFile("big.dat", bytes);
    ASSERT_EQ(mountArchive("big.dat", -1), 0);
    PackedFile h = pfOpen("full", "rb");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(pfSeek(h, 0, 2), 0);
    EXPECT_EQ(pfTell(h), 0x7FFFFFFFL);
    char buf[40];
    // The seek goes 20 bytes before the start of the last block, number 65535, so the read takes
    // 20 bytes of 'F' and then 20 of 'R'.
    ASSERT_EQ(pfSeek(h, 65535L * 32768 - 20, 0), 0);
    ASSERT_EQ(pfRead(buf, 1, 40, h), 40u);
    EXPECT_EQ(std::string(buf, 40), std::string(20, 'F') + std::string(20, 'R'));
    ASSERT_EQ(pfSeek(h, -5, 2), 0);
    EXPECT_EQ(pfRead(buf, 1, 40, h), 5u);
    pfClose(h);
    unmountArchives();

    // From 2 GiB on an entry is refused, with no plain fall-back.
    patchRecord(bytes, 0, 0, 0x7FFFFFFF, 0x80000000u);
    writeFile("big.dat", bytes);
    writeFile("full", "plain");
    // The oversized entry does not stop the mount; only opening it fails. The plain file named
    // full shows that a matched name is not looked up elsewhere.
    ASSERT_EQ(mountArchive("big.dat", -1), 0);
    EXPECT_EQ(pfOpen("full", "rb"), nullptr);
}

// Applying unscramble with the same key and length undoes it, so one function serves both
// directions. The lengths lie on and around multiples of 4 and 16, where whole words end and
// leftover bytes begin.
TEST_F(Archive, UnscrambleTwiceRestoresTheBytes) {
    const std::string original = randomBytes(103, 8);
    for (uint32_t key : {0u, 1u, 0xDEADBEEFu, ARCHIVE_BLOCK_KEY}) {
        for (uint32_t len : {0u, 3u, 4u, 15u, 16u, 17u, 100u, 103u}) {
            std::string s = original;
            auto* p = reinterpret_cast<unsigned char*>(&s[0]);
            unscramble(p, len, key);
            // Lengths below 16 are checked only for the round trip, since with 0 bytes, for
            // example, nothing can change. From 16 on the data must differ, even with key 0.
            if (len >= 16) {
                EXPECT_NE(s.substr(0, 16), original.substr(0, 16)) << key << " " << len;
            }
            unscramble(p, len, key);
            EXPECT_EQ(s, original) << key << " " << len;
        }
    }
    // 100 bytes: 24 words, byte 96 alone, bytes 97 to 99 untouched.
    std::string s = original.substr(0, 100);
    unscramble(reinterpret_cast<unsigned char*>(&s[0]), 100, 0x01010101u);
    EXPECT_NE(s[96], original[96]);
    EXPECT_EQ(s.substr(97), original.substr(97, 3));
}

// Two threads open, read and close their own handles on one mounted archive, 20 rounds each. Any
// state shared between handles without protection could mix up their data.
TEST_F(Archive, HandlesReadInParallel) {
    std::string a = randomBytes(300000, 9), b = textBytes(300000);
    packFiles("game.dat", {{"a.bin", a}, {"b.txt", b}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    bool okA = true, okB = true;
    // Each thread writes only its own flag, and the flags are read after both joins, so they need
    // no lock.
    auto reader = [](const char* name, const std::string* want, bool* ok) {
        for (int round = 0; round < 20; ++round) {
            PackedFile h = pfOpen(name, "rb");
            std::string got(want->size(), 0);
            // Steps of 1000 do not divide a block evenly, so some reads cross a boundary, such as
            // the one from 32000 to 32999. A read that returns too little without returning 0 is
            // caught by the comparison afterwards.
            for (size_t at = 0; at < got.size(); at += 1000)
                if (pfRead(&got[at], 1, std::min<size_t>(1000, got.size() - at), h) == 0) *ok = false;
            pfClose(h);
            if (got != *want) *ok = false;
        }
    };
    std::thread t1(reader, "a.bin", &a, &okA), t2(reader, "b.txt", &b, &okB);
    t1.join();
    t2.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

}  // namespace
