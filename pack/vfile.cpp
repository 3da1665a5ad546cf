#include "pack/vfile.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "pack/archive.h"
#include "pack/entry.h"

// A handle is either a plain-file record or a small number 1..32 naming an
// open archive entry; no record ever lives at such an address, so the value
// alone tells them apart. A stale entry handle (closed by unmountArchives)
// thus fails harmlessly instead of being taken for a stream.
struct PackedFileRec {
    FILE* fp = nullptr;
    bool text = false;      // opened without "b": drop CR before LF
    bool failed = false;    // a write failed (safe writers)
    std::string finalPath;  // safe writers: the file the temporary replaces
    std::string tempPath;
};

namespace {

int archiveHandle(PackedFile f) {
    uintptr_t v = reinterpret_cast<uintptr_t>(f);
    return v >= 1 && v <= uintptr_t(ARCHIVE_SLOTS) ? int(v) : 0;
}

bool forReading(const char* mode) { return std::strchr(mode, 'r') || std::strchr(mode, 'R'); }

}  // namespace

PackedFile pfOpen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    if (archivesMounted() && forReading(mode)) {
        // Once a name matches an entry, the entry is the file: no plain fall-back.
        if (const ArchiveEntry* entry = findEntry(path))
            return reinterpret_cast<PackedFile>(uintptr_t(openEntry(entry)));
    }
    FILE* fp = std::fopen(path, mode);
    if (!fp) return nullptr;
    auto* f = new PackedFileRec;
    f->fp = fp;
    f->text = std::strchr(mode, 'b') == nullptr;
    return f;
}

int pfClose(PackedFile f) {
    if (!f) return -1;
    if (int h = archiveHandle(f)) return closeEntry(h);
    int r = std::fclose(f->fp);
    delete f;
    return r;
}

size_t pfRead(void* dst, size_t size, size_t count, PackedFile f) {
    if (!f) return 0;
    if (int h = archiveHandle(f)) return readEntry(dst, size, count, h);
    return std::fread(dst, size, count, f->fp);
}

char* pfGets(char* dst, int n, PackedFile f) {
    if (!f) return nullptr;
    if (int h = archiveHandle(f)) return getsEntry(dst, n, h);
    char* r = std::fgets(dst, n, f->fp);
    if (r && f->text) {
        size_t len = std::strlen(dst);
        if (len >= 2 && dst[len - 1] == '\n' && dst[len - 2] == '\r') {
            dst[len - 2] = '\n';
            dst[len - 1] = 0;
        }
    }
    return r;
}

int pfSeek(PackedFile f, long offset, int origin) {
    if (!f) return -1;
    if (int h = archiveHandle(f)) return seekEntry(h, offset, origin);
    return std::fseek(f->fp, offset, origin);
}

long pfTell(PackedFile f) {
    if (!f) return -1;
    if (int h = archiveHandle(f)) return tellEntry(h);
    return std::ftell(f->fp);
}

size_t pfWrite(const void* src, size_t size, size_t count, PackedFile f) {
    if (!f || archiveHandle(f)) return 0;  // archives are read-only
    size_t r = std::fwrite(src, size, count, f->fp);
    if (r != count) f->failed = true;
    return r;
}

FILE* pfStream(PackedFile f) { return f && !archiveHandle(f) ? f->fp : nullptr; }

int pfPrintf(PackedFile f, const char* fmt, ...) {
    if (!f || archiveHandle(f) || !f->fp) return -1;
    va_list ap;
    va_start(ap, fmt);
    int r = std::vfprintf(f->fp, fmt, ap);
    va_end(ap);
    if (r < 0) f->failed = true;
    return r;
}

PackedFile pfCreate(const char* path) {
    if (!path) return nullptr;
    std::string temp = std::string(path) + ".tmp";
    FILE* fp = std::fopen(temp.c_str(), "w");
    if (!fp) return nullptr;
    auto* f = new PackedFileRec;
    f->fp = fp;
    f->finalPath = path;
    f->tempPath = temp;
    return f;
}

int pfCommit(PackedFile f) {
    if (!f || archiveHandle(f)) return -1;
    bool ok = !f->failed && std::fflush(f->fp) == 0 && !std::ferror(f->fp);
    if (std::fclose(f->fp) != 0) ok = false;
    if (ok && std::rename(f->tempPath.c_str(), f->finalPath.c_str()) != 0) ok = false;
    if (!ok) std::remove(f->tempPath.c_str());
    delete f;
    return ok ? 0 : -1;
}

void pfAbandon(PackedFile f) {
    if (!f || archiveHandle(f)) return;
    std::fclose(f->fp);
    std::remove(f->tempPath.c_str());
    delete f;
}
