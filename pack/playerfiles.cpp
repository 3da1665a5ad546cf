#include "pack/playerfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

const char* const PLAYER_LOCK_PATH = "gleamdeep.lock";

namespace {

// Everything the game writes for the player. A '*' stands for any run of
// characters within one folder name. Add later per-player files here.
const char* const PLAYER_FILES[] = {
    "game.cfg",
    "data/save.dat",
    "data/levels_*.txt",
    "data/records.txt",
    "data/packs/*",
    "data/tapes/*",
};

int fold(char c) { return c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)); }

bool matches(const char* pattern, const char* name) {
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (matches(pattern + 1, rest)) return true;
                if (!*rest || fold(*rest) == '/') return false;
            }
        }
        if (!*name || fold(*pattern) != fold(*name)) return false;
    }
    return !*name;
}

}  // namespace

bool isPlayerFile(const char* path) {
    if (!path) return false;
    while (path[0] == '.' && (path[1] == '/' || path[1] == '\\')) path += 2;
    for (const char* p : PLAYER_FILES)
        if (matches(p, path)) return true;
    return false;
}

PlayerFileLock::PlayerFileLock() {
    int fd = open(PLAYER_LOCK_PATH, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st;
    if (fd < 0) return;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return;
    }
    // The other copy holds it only while it merges one small file: two
    // seconds without it means something else sits on it, so write anyway.
    for (int tries = 0; tries < 200; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        usleep(10000);
    }
    std::printf("%s stays locked; writing without it\n", PLAYER_LOCK_PATH);
    close(fd);
}

PlayerFileLock::~PlayerFileLock() {
    if (fd_ >= 0) close(fd_);  // closing lets go of the lock
}

int rewritePlayerFile(const char* path, const std::function<bool(PackedFile, PackedFile)>& merge) {
    if (!path || !*path) return -1;
    PlayerFileLock lock;
    PackedFile out = pfCreate(path);
    if (!out) return -1;
    PackedFile current = pfOpenPlain(path, "r");  // what is on the disk now
    bool keep = merge(current, out);
    pfClose(current);
    if (!keep) {
        pfAbandon(out);
        return -1;
    }
    return pfCommit(out) == 0 ? 0 : -1;
}
