#include "tools/gdpack/writer.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "pack/archive.h"
#include "pack/format.h"
#include "pack/levelpack.h"

namespace fs = std::filesystem;

namespace {

// LZO's own bound for incompressible input.
constexpr size_t COMPRESS_BOUND = ARCHIVE_BLOCK_SIZE + ARCHIVE_BLOCK_SIZE / 16 + 64 + 3;

// Writes the low byte first whatever the host's byte order: 0x00012345 becomes 45 23 01 00.
void putLe32(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A relative path that stays inside the root, with backslash separators.
bool storedName(const fs::path& rel, std::string* name) {
    name->clear();
    if (rel.empty() || rel.is_absolute()) return false;
    for (const fs::path& part : rel) {
        std::string p = part.string();
        // A file outside the root gets a relative path that begins with "..", which is how
        // collectSources finds out about it.
        if (p == "..") return false;
        if (p == "." || p.empty()) continue;
        if (!name->empty()) *name += '\\';
        *name += p;
    }
    return !name->empty();
}

struct Writer {
    FILE* fp = nullptr;
    uint64_t pos = 0;  // relative to the archive start
    std::string* error;
    std::unique_ptr<unsigned char[]> work{new unsigned char[LZO1X_999_MEM_COMPRESS]};
    unsigned char plain[ARCHIVE_BLOCK_SIZE];
    unsigned char packed[COMPRESS_BOUND];

    bool put(const void* p, size_t n) {
        if (n && std::fwrite(p, 1, n, fp) != n) {
            *error = "cannot write the archive";
            return false;
        }
        pos += n;
        // Keeping pos below 2^32 is what makes the uint32_t casts of pos elsewhere lossless.
        if (pos >= (uint64_t(1) << 32)) {
            *error = "archive too large (offsets are 32-bit)";
            return false;
        }
        return true;
    }

    // Stores one block; fills its 12-byte record.
    bool putBlock(uint32_t length, unsigned char record[12]) {
        lzo_uint packedLength = 0;
        if (lzo1x_999_compress(plain, length, packed, &packedLength, work.get()) != LZO_E_OK) {
            *error = "compression failed";
            return false;
        }
        // A full block is stored raw unless compression shrinks it; a short last
        // block stays compressed as long as its stored length fits 16 bits
        // (1..32768), else it is padded and stored raw as well.
        bool full = length == ARCHIVE_BLOCK_SIZE;
        bool raw = full ? packedLength >= ARCHIVE_BLOCK_SIZE : packedLength > ARCHIVE_BLOCK_SIZE;
        unsigned char* data = packed;
        uint32_t stored = uint32_t(packedLength);
        if (raw) {
            // The padding does not lengthen the entry, as its exact size is recorded in the
            // directory. For a full block this clears nothing.
            std::memset(plain + length, 0, ARCHIVE_BLOCK_SIZE - length);
            data = plain;
            stored = ARCHIVE_BLOCK_SIZE;
        }
        // Works in place, so it has to follow the compression and the choice between raw and
        // packed. Overwriting plain does no harm, because putEntry refills it before the next
        // block.
        unscramble(data, stored, ARCHIVE_BLOCK_KEY);
        std::memset(record, 0, 12);
        // The offset must be taken before put moves pos past the block.
        putLe32(record, uint32_t(pos));
        // A length of 0 marks a raw block. A packed length of 300 (0x012C) is stored as 2C 01.
        uint32_t mark = raw ? 0 : stored;
        record[8] = uint8_t(mark);
        record[9] = uint8_t(mark >> 8);
        return put(data, stored);
    }

    // Stores one entry's blocks and block table.
    bool putEntry(const PackSource& src, uint32_t* size, uint32_t* tableOffset) {
        // An empty buffer is an entry without blocks.
        if (src.fromData && src.data.empty()) {
            *size = 0;
            *tableOffset = uint32_t(pos);
            return true;
        }
        FILE* in = src.fromData ? fmemopen(const_cast<char*>(src.data.data()), src.data.size(), "rb")
                                : std::fopen(src.file.c_str(), "rb");
        if (!in) {
            *error = "cannot read " + (src.fromData ? src.name : src.file);
            return false;
        }
        std::vector<unsigned char> records;
        uint64_t total = 0;
        bool ok = true;
        for (;;) {
            size_t got = std::fread(plain, 1, ARCHIVE_BLOCK_SIZE, in);
            if (got == 0) break;
            total += got;
            if (total >= ARCHIVE_MAX_ENTRY_SIZE) {
                *error = src.file + " is 2 GiB or more";
                ok = false;
                break;
            }
            records.resize(records.size() + 12);
            if (!putBlock(uint32_t(got), &records[records.size() - 12])) {
                ok = false;
                break;
            }
            if (got < ARCHIVE_BLOCK_SIZE) break;
        }
        if (ok && std::ferror(in)) {
            *error = "cannot read " + src.file;
            ok = false;
        }
        std::fclose(in);
        if (!ok) return false;
        *size = uint32_t(total);
        *tableOffset = uint32_t(pos);
        return put(records.data(), records.size());
    }
};

// Copies what the old file has and fills the rest with zeros; a file that cannot be opened counts
// as empty. With offset 100000 and a file of 70000 bytes, 65536 and 4464 bytes are copied and
// 30000 zeros follow.
bool copyPrefix(const std::string& from, FILE* to, uint32_t offset, std::string* error) {
    unsigned char buf[65536];
    uint32_t left = offset;
    if (FILE* in = std::fopen(from.c_str(), "rb")) {
        while (left > 0) {
            size_t got = std::fread(buf, 1, std::min<size_t>(left, sizeof buf), in);
            if (got == 0) break;
            if (std::fwrite(buf, 1, got, to) != got) {
                std::fclose(in);
                *error = "cannot write the archive";
                return false;
            }
            left -= uint32_t(got);
        }
        std::fclose(in);
    }
    std::memset(buf, 0, sizeof buf);
    while (left > 0) {
        size_t n = std::min<size_t>(left, sizeof buf);
        if (std::fwrite(buf, 1, n, to) != n) {
            *error = "cannot write the archive";
            return false;
        }
        left -= uint32_t(n);
    }
    return true;
}

}  // namespace

int collectSources(const std::string& root, const std::vector<std::string>& paths,
                   std::vector<PackSource>* out, std::string* error) {
    std::error_code ec;
    fs::path base = fs::absolute(root, ec).lexically_normal();
    if (ec) {
        *error = "bad root folder " + root;
        return 1;
    }
    if (base.filename().empty()) base = base.parent_path();  // drop a trailing slash
    for (const std::string& p : paths) {
        fs::path full = (base / p).lexically_normal();
        std::vector<fs::path> files;
        if (fs::is_directory(full, ec)) {
            for (fs::recursive_directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec)) files.push_back(it->path());
            if (ec) {
                *error = "cannot walk " + full.string();
                return 1;
            }
            // Directory iteration has no fixed order; sorting gives the same tree the same entry
            // order on each run.
            std::sort(files.begin(), files.end());
        } else if (fs::is_regular_file(full, ec)) {
            files.push_back(full);
        } else {
            *error = "no such file or folder: " + full.string();
            return 1;
        }
        for (const fs::path& f : files) {
            std::string name;
            if (!storedName(f.lexically_normal().lexically_relative(base), &name)) {
                *error = f.string() + " is not inside " + root;
                return 1;
            }
            out->push_back({name, f.string()});
        }
    }
    return 0;
}

int writeArchive(const std::string& outPath, uint32_t offset, const std::vector<PackSource>& sources,
                 std::string* error) {
    std::set<std::string> seen;
    for (const PackSource& s : sources) {
        if (s.name.empty() || s.name.size() > ARCHIVE_MAX_NAME) {
            *error = "entry name must have 1 to 259 characters: " + s.name;
            return 1;
        }
        // Lookups ignore case, so names that differ only in case would hide each other.
        if (!seen.insert(upper(s.name)).second) {
            *error = "entry stored twice: " + s.name;
            return 1;
        }
    }
    // LZO must be initialised before putBlock compresses anything.
    if (lzo_init() != LZO_E_OK) {
        *error = "the compression library does not initialise";
        return 1;
    }
    std::string temp = outPath + ".tmp";
    FILE* fp = std::fopen(temp.c_str(), "wb");
    if (!fp) {
        *error = "cannot create " + temp;
        return 1;
    }
    auto w = std::make_unique<Writer>();
    w->fp = fp;
    w->error = error;
    unsigned char header[ARCHIVE_HEADER_SIZE] = {};
    // The zeroed header only reserves its space. The prefix bypasses put, so pos is still 0 where
    // the header begins.
    bool ok = copyPrefix(outPath, fp, offset, error) && w->put(header, sizeof header);

    std::vector<uint32_t> sizes(sources.size()), tables(sources.size());
    for (size_t i = 0; ok && i < sources.size(); ++i) ok = w->putEntry(sources[i], &sizes[i], &tables[i]);

    const uint32_t dirOffset = uint32_t(w->pos);
    // The first directory record is keyed with the directory's own offset and later ones with the
    // previous key times a constant, wrapping at 32 bits. A record's key thus depends on its
    // position in the directory.
    uint32_t key = dirOffset;
    for (size_t i = 0; ok && i < sources.size(); ++i) {
        const std::string& name = sources[i].name;
        // Holds a 2-byte length, the name with its terminating zero, then size and table offset. A
        // 3-character name has len 4, takes 14 bytes and puts tail at 6.
        std::vector<unsigned char> rec(2 + name.size() + 1 + 8);
        uint32_t len = uint32_t(name.size() + 1);
        rec[0] = uint8_t(len);
        rec[1] = uint8_t(len >> 8);
        std::memcpy(&rec[2], name.c_str(), len);
        unscramble(&rec[2], len, key);
        unsigned char* tail = &rec[2 + len];
        putLe32(tail, sizes[i]);
        putLe32(tail + 4, tables[i]);
        // Masks just the two low bytes of the size, after putLe32 has placed them and before key
        // moves on.
        tail[0] ^= uint8_t(key);
        tail[1] ^= uint8_t(key + ARCHIVE_KEY_STEP);
        ok = w->put(rec.data(), rec.size());
        key *= ARCHIVE_RECORD_KEY_MULTIPLIER;
    }

    if (ok) {
        putLe32(header, ARCHIVE_FORMAT_WORD);
        putLe32(header + 4, uint32_t(sources.size()));
        putLe32(header + 8, dirOffset);
        // The checksum covers the first 12 bytes, so the three fields above must be set before it.
        putLe32(header + 12, archiveChecksum(header, 12));
        ok = std::fseek(fp, long(offset), SEEK_SET) == 0 &&
             std::fwrite(header, 1, sizeof header, fp) == sizeof header;
        if (!ok) *error = "cannot write the archive header";
    }
    // Closing flushes buffered data and can still fail, so its result is checked before the
    // rename.
    if (std::fclose(fp) != 0 && ok) {
        *error = "cannot write the archive";
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), outPath.c_str()) != 0) {
        *error = "cannot replace " + outPath;
        ok = false;
    }
    if (!ok) std::remove(temp.c_str());
    return ok ? 0 : 1;
}

int writeLevelPack(const std::string& outPath, const LevelPack& pack, std::string* error) {
    auto stored = [](const std::string& entry) {
        std::string n = entry;
        for (char& c : n)
            if (c == '/') c = '\\';
        return n;
    };
    std::vector<PackSource> sources;
    auto add = [&](const std::string& entry, const std::string& bytes) {
        PackSource s;
        s.name = stored(entry);
        s.data = bytes;
        s.fromData = true;
        sources.push_back(std::move(s));
    };
    add(PACK_MANIFEST, formatManifest(pack.manifest));
    std::string list;
    for (const PackLevel& l : pack.levels) list += "0 " + l.entry + "\n";
    list += "END\n";
    add(PACK_LIST, list);
    for (const PackLevel& l : pack.levels) {
        if (!validPackEntryName(l.entry)) {
            *error = "not a name a pack may hold: " + l.entry;
            return 1;
        }
        add(l.entry, l.text);
        if (!l.solution.empty()) add(packSolutionEntry(l.entry), l.solution);
    }
    return writeArchive(outPath, 0, sources, error);
}
