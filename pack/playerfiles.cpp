#include "pack/playerfiles.h"

#include "pack/places.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const PLAYER_LOCK_PATH = "gleamdeep.lock";

namespace {

// Everything the game writes for the player. A '*' stands for any run of
// characters within one folder name. Add later per-player files here.
const char* const PLAYER_FILES[] = {
    "game.cfg", "data/save.dat", "data/levels_*.txt", "data/records.txt", "data/packs/*", "data/tapes/*",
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
    struct stat st;
    if (lstat(PLAYER_LOCK_PATH, &st) == 0 && !S_ISREG(st.st_mode)) {
        std::printf("%s is not a plain file; writing without the lock\n", PLAYER_LOCK_PATH);
        return;
    }
    int fd = open(PLAYER_LOCK_PATH, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder the player cannot write to: the write itself will say so.
        if (errno != EACCES && errno != EROFS)
            std::printf("%s cannot be opened; writing without the lock\n", PLAYER_LOCK_PATH);
        return;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::printf("%s is not a plain file; writing without the lock\n", PLAYER_LOCK_PATH);
        close(fd);
        return;
    }
    // Another program holds it only while it merges one small file, a few
    // milliseconds: a quarter of a second without it means something else
    // sits on it, and the game must not stall. The merge re-reads the file
    // either way and the rename is whole.
    for (int tries = 0; tries < 50; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        usleep(5000);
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
    PackedFile current = pfOpenPlain(path, "r");  // what is on the disk now
    struct stat st;
    if (!current && !(lstat(playerPlace(path).c_str(), &st) != 0 && errno == ENOENT)) {
        // Replacing it would throw away what the game could not read.
        std::printf("%s could not be read, so I will not write it\n", path);
        return -1;
    }
    PackedFile out = pfCreate(path);
    if (!out) {
        pfClose(current);
        return -1;
    }
    bool keep = merge(current, out);
    pfClose(current);
    if (!keep) {
        pfAbandon(out);
        return 1;
    }
    return pfCommit(out) == 0 ? 0 : -1;
}

int removeStaleTemps(const char* folder) {
    DIR* d = opendir(folder && *folder ? folder : ".");
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = readdir(d)) {
        // "<name>.<digits>.tmp", as pfTempPath makes them.
        const char* n = e->d_name;
        size_t len = std::strlen(n);
        if (len < 7 || std::strcmp(n + len - 4, ".tmp") != 0) continue;
        size_t end = len - 4, start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(n[start - 1]))) --start;
        if (start == end || start < 2 || n[start - 1] != '.' || end - start > 9) continue;
        long pid = std::strtol(n + start, nullptr, 10);
        if (pid <= 0 || pid == long(getpid())) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to know
        std::string full = std::string(folder && *folder ? folder : ".") + "/" + n;
        struct stat st;
        // Only plain files and links of ours; unlink never follows a link.
        if (lstat(full.c_str(), &st) != 0 || st.st_uid != geteuid() || S_ISDIR(st.st_mode)) continue;
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

void removeStalePlayerTemps() {
    for (const char* folder : {".", "data", "data/custom"}) removeStaleTemps(folder);
    // Files the map keeps elsewhere have their temporary files there.
    for (const char* name : {"game.cfg", "data/save.dat", "data/records.txt"}) {
        std::string place = playerPlace(name);
        if (place == name || place.find('/') == std::string::npos) continue;
        removeStaleTemps(place.substr(0, place.rfind('/')).c_str());
    }
}
