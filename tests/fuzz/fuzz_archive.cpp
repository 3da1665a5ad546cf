// Archives: any bytes mounted as patch.dat, then every entry opened and read
// to its end with pfRead, line by line with pfGets, and at sought places.
// The header checksum is set right before mounting, or nearly every input
// would stop there and the directory and blocks would never be reached.
// The same bytes are then read as a level pack: its entry names, manifest
// and level list.
#include <string>
#include <vector>

#include "pack/archive.h"
#include "pack/entry.h"
#include "pack/levelpack.h"
#include "pack/vfile.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("archive");
    return 0;
}

static void readAll(const char* name, const uint8_t* data, size_t size) {
    std::vector<unsigned char> buf(70000);
    if (PackedFile f = pfOpen(name, "rb")) {
        while (pfRead(buf.data(), 1, 40000, f) > 0) {
        }
        pfClose(f);
    }
    if (PackedFile f = pfOpen(name, "r")) {
        char line[80];
        while (pfGets(line, sizeof line, f)) {
        }
        pfClose(f);
    }
    if (PackedFile f = pfOpen(name, "rb")) {
        pfSeek(f, 0, SEEK_END);
        long end = pfTell(f);
        for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
            long offset = long(data[i] | data[i + 1] << 8 | data[i + 2] << 16) - 0x400000;
            int origin = data[i + 3] % 4;
            if (pfSeek(f, offset, origin) == 0) {
                long at = pfTell(f);
                if (at < 0 || at > end) std::abort();
                pfRead(buf.data(), 1, data[i + 3] * 300, f);
                char line[16];
                pfGets(line, sizeof line, f);
            }
        }
        pfClose(f);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 16) {
        uint32_t sum = archiveChecksum(bytes.data(), 12);
        for (int i = 0; i < 4; i++) bytes[12 + i] = uint8_t(sum >> (8 * i));
    }
    fuzz::writeFile("patch.dat", bytes.data(), bytes.size());
    if (mountArchive("patch.dat", -1) == 0) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < archiveDirectorySize() && i < 64; i++)
            names.push_back(archiveDirectory()[i].name);
        for (const std::string& n : names) readAll(n.c_str(), data, size);
        // Every handle at once: the 33rd open is refused, closing frees a slot.
        if (!names.empty()) {
            std::vector<PackedFile> open;
            for (int i = 0; i < ARCHIVE_SLOTS + 1; i++) open.push_back(pfOpen(names[0].c_str(), "rb"));
            for (PackedFile f : open) pfClose(f);
        }
    }
    unmountArchives();
    LevelPack pack;
    std::string why;
    if (readLevelPack("patch.dat", &pack, &why) == 0) {
        publishLevelPack(pack);
        for (const PackLevel& l : pack.levels)
            readAll(packEntryPath(pack.manifest.id, l.entry).c_str(), data, size);
        withdrawLevelPack(pack.manifest.id);
    }
    return 0;
}
