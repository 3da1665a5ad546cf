#include "pack/vfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "pack/archive.h"
#include "pack/entry.h"
#include "pack/places.h"
#include "pack/playerfiles.h"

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
    std::string memory;                             // pfOpenMemory: the bytes the stream reads
    std::shared_ptr<const std::string> memoryFile;  // the bytes behind a memory file
};

namespace {

int archiveHandle(PackedFile f) {
    uintptr_t v = reinterpret_cast<uintptr_t>(f);
    return v >= 1 && v <= uintptr_t(ARCHIVE_SLOTS) ? int(v) : 0;
}

bool forReading(const char* mode) { return std::strchr(mode, 'r') || std::strchr(mode, 'R'); }
bool readOnly(const char* mode) { return std::strchr(mode, 'r') && !std::strchr(mode, '+'); }
bool textMode(const char* mode) { return std::strchr(mode, 'b') == nullptr; }

bool tooLarge(const char* path, uint64_t size) {
    if (size <= TEXT_FILE_LIMIT) return false;
    std::printf("%s is larger than 1 MiB; it is not read\n", path);
    return true;
}

// The folder a path lies in, for syncing it after a rename.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only lasting once the folder that holds it is on the disk.
void syncFolder(const std::string& path) {
    int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // some file systems refuse this; the rename stands either way
    close(fd);
}

// Files held in memory (a level pack's entries), under their own prefix.
struct MemoryFiles {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const std::string>> files;
};
MemoryFiles& memoryFiles() {
    static MemoryFiles m;
    return m;
}

bool isMemoryPath(const char* path) {
    return std::strncmp(path, MEMORY_FILE_PREFIX, std::strlen(MEMORY_FILE_PREFIX)) == 0;
}

// A memory file opens as a read-only stream over its bytes; the bytes stay
// alive with the stream even when the file is dropped meanwhile.
PackedFile openMemoryFile(const char* path, const char* mode) {
    if (!readOnly(mode)) return nullptr;
    std::shared_ptr<const std::string> bytes;
    {
        MemoryFiles& m = memoryFiles();
        std::lock_guard<std::mutex> hold(m.lock);
        auto it = m.files.find(path);
        if (it == m.files.end()) return nullptr;
        bytes = it->second;
    }
    if (textMode(mode) && tooLarge(path, bytes->size())) return nullptr;
    // fmemopen refuses an empty buffer on some systems: an empty file reads
    // from one zero byte with a size of 0.
    static const char empty[1] = {0};
    void* data = bytes->empty() ? const_cast<char*>(empty) : const_cast<char*>(bytes->data());
    FILE* fp = fmemopen(data, bytes->size(), "r");
    if (!fp) return nullptr;
    auto* f = new PackedFileRec;
    f->fp = fp;
    f->text = textMode(mode);
    f->memoryFile = std::move(bytes);
    return f;
}

}  // namespace

void pfAddMemoryFile(const std::string& path, std::string bytes) {
    if (path.compare(0, std::strlen(MEMORY_FILE_PREFIX), MEMORY_FILE_PREFIX) != 0) return;
    MemoryFiles& m = memoryFiles();
    std::lock_guard<std::mutex> hold(m.lock);
    m.files[path] = std::make_shared<const std::string>(std::move(bytes));
}

void pfDropMemoryFiles(const std::string& prefix) {
    MemoryFiles& m = memoryFiles();
    std::lock_guard<std::mutex> hold(m.lock);
    for (auto it = m.files.lower_bound(prefix);
         it != m.files.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = m.files.erase(it);
}

FILE* openRegularFile(const char* path, const char* mode, uint64_t* size) {
    if (!path || !mode) return nullptr;
    // A device is never opened at all; the check after opening closes the gap.
    struct stat st;
    if (stat(path, &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* fp = fdopen(fd, mode);
    if (!fp) {
        close(fd);
        return nullptr;
    }
    if (size) *size = uint64_t(st.st_size);
    return fp;
}

PackedFile pfOpenPlain(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    // Memory names are never files of the folder, and nothing writes them.
    if (isMemoryPath(name)) return openMemoryFile(name, mode);
    const std::string place = playerPlace(name);
    const char* path = place.c_str();
    const bool text = textMode(mode);
    FILE* fp = nullptr;
    if (readOnly(mode)) {
        uint64_t size = 0;
        fp = openRegularFile(path, mode, &size);
        if (fp && text && tooLarge(path, size)) {
            std::fclose(fp);
            return nullptr;
        }
    } else {
        fp = std::fopen(path, mode);
    }
    if (!fp) return nullptr;
    auto* f = new PackedFileRec;
    f->fp = fp;
    f->text = text;
    return f;
}

PackedFile pfOpen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    if (isMemoryPath(path)) return openMemoryFile(path, mode);
    // The player's own files come from the plain folder, whatever a patch holds.
    if (archivesMounted() && forReading(mode) && !isPlayerFile(path)) {
        // Once a name matches an entry, the entry is the file: no plain fall-back.
        if (const ArchiveEntry* entry = findEntry(path)) {
            if (textMode(mode) && tooLarge(path, entry->size)) return nullptr;
            return reinterpret_cast<PackedFile>(uintptr_t(openEntry(entry)));
        }
    }
    return pfOpenPlain(path, mode);
}

PackedFile pfOpenMemory(const std::string& bytes, const char* mode) {
    if (!mode || !readOnly(mode)) return nullptr;
    auto* f = new PackedFileRec;
    f->memory = bytes;
    f->fp = fmemopen(f->memory.empty() ? nullptr : &f->memory[0], f->memory.size(), "r");
    if (!f->fp) {
        delete f;
        return nullptr;
    }
    f->text = textMode(mode);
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

// One name per process, so a second copy of the game never shares it.
std::string pfTempPath(const std::string& path) { return path + "." + std::to_string(getpid()) + ".tmp"; }

PackedFile pfCreate(const char* name) {
    if (!name || !*name || isMemoryPath(name)) return nullptr;
    const std::string place = playerPlace(name);
    const char* path = place.c_str();
    const std::string temp = pfTempPath(path);
    // A rewrite keeps the mode the player gave the file; a link in its place
    // is replaced by a plain file and never written through.
    struct stat st;
    const bool keepMode = lstat(path, &st) == 0 && S_ISREG(st.st_mode);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(temp.c_str(), flags, 0644);
    // Our own name, left by a process of the same number or put there by
    // someone: drop that entry (a link goes, never its target) and make ours.
    if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0) fd = open(temp.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    if (keepMode) {
        // The owner too: a game run as root in a player's folder must not
        // leave the player's files to root. Refused where not permitted.
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            int refused = fchown(fd, st.st_uid, st.st_gid);
            (void)refused;
        }
        fchmod(fd, st.st_mode & 07777);
    }
    FILE* fp = fdopen(fd, "w");
    if (!fp) {
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    auto* f = new PackedFileRec;
    f->fp = fp;
    f->finalPath = path;
    f->tempPath = temp;
    return f;
}

static void (*commitObserver)(const char*) = nullptr;

void setCommitObserver(void (*observer)(const char* path)) { commitObserver = observer; }

int pfCommit(PackedFile f) {
    if (!f || archiveHandle(f)) return -1;
    bool ok = !f->failed && std::fflush(f->fp) == 0 && !std::ferror(f->fp);
    // On the disk before it takes the old file's place, or a power cut can
    // leave an empty file under the name.
    if (ok && fsync(fileno(f->fp)) != 0) ok = false;
    if (std::fclose(f->fp) != 0) ok = false;
    if (ok && std::rename(f->tempPath.c_str(), f->finalPath.c_str()) != 0) ok = false;
    if (ok) syncFolder(f->finalPath);
    else unlink(f->tempPath.c_str());
    if (ok && commitObserver) commitObserver(f->finalPath.c_str());
    delete f;
    return ok ? 0 : -1;
}

void pfAbandon(PackedFile f) {
    if (!f || archiveHandle(f)) return;
    std::fclose(f->fp);
    unlink(f->tempPath.c_str());
    delete f;
}
