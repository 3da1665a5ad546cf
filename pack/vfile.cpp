#include "pack/vfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// A handle is a small record: a plain stream, or (later) an archive entry.
struct PackedFileRec {
    FILE* fp = nullptr;
    bool text = false;      // opened without "b": drop CR before LF
    bool failed = false;    // a write failed (safe writers)
    std::string finalPath;  // safe writers: the file the temporary replaces
    std::string tempPath;
};

PackedFile pfOpen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    FILE* fp = std::fopen(path, mode);
    if (!fp) return nullptr;
    auto* f = new PackedFileRec;
    f->fp = fp;
    f->text = std::strchr(mode, 'b') == nullptr;
    return f;
}

int pfClose(PackedFile f) {
    if (!f) return -1;
    int r = std::fclose(f->fp);
    delete f;
    return r;
}

size_t pfRead(void* dst, size_t size, size_t count, PackedFile f) {
    if (!f) return 0;
    return std::fread(dst, size, count, f->fp);
}

char* pfGets(char* dst, int n, PackedFile f) {
    if (!f) return nullptr;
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
    return std::fseek(f->fp, offset, origin);
}

long pfTell(PackedFile f) {
    if (!f) return -1;
    return std::ftell(f->fp);
}

size_t pfWrite(const void* src, size_t size, size_t count, PackedFile f) {
    if (!f) return 0;
    size_t r = std::fwrite(src, size, count, f->fp);
    if (r != count) f->failed = true;
    return r;
}

FILE* pfStream(PackedFile f) { return f ? f->fp : nullptr; }

int pfPrintf(PackedFile f, const char* fmt, ...) {
    if (!f || !f->fp) return -1;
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
    if (!f) return -1;
    bool ok = !f->failed && std::fflush(f->fp) == 0 && !std::ferror(f->fp);
    if (std::fclose(f->fp) != 0) ok = false;
    if (ok && std::rename(f->tempPath.c_str(), f->finalPath.c_str()) != 0) ok = false;
    if (!ok) std::remove(f->tempPath.c_str());
    delete f;
    return ok ? 0 : -1;
}

void pfAbandon(PackedFile f) {
    if (!f) return;
    std::fclose(f->fp);
    std::remove(f->tempPath.c_str());
    delete f;
}
