// Things that are not regular files, put where the game expects one, and a
// time limit for the tests that must not hang on them.
#pragma once
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace oddfiles {

enum Kind { FIFO, DEV_ZERO, FOLDER, SOCKET };
inline const char* kindName(Kind k) {
    static const char* const names[] = {"Fifo", "DevZeroLink", "Folder", "Socket"};
    return names[k];
}

// Puts a `kind` at `path` (whatever was there goes). True when it is there.
inline bool make(const std::string& path, Kind kind) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    switch (kind) {
    case FIFO: return mkfifo(path.c_str(), 0644) == 0;
    case DEV_ZERO: return symlink("/dev/zero", path.c_str()) == 0;
    case FOLDER: return mkdir(path.c_str(), 0755) == 0;
    case SOCKET: {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (path.size() >= sizeof a.sun_path) return false;
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        bool ok = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (s >= 0) close(s);  // the socket file stays
        return ok;
    }
    }
    return false;
}

// Ends the whole test program when a test takes longer than `seconds`: a
// read that blocks for ever is a failure, not a wait.
struct TimeLimit {
    explicit TimeLimit(unsigned seconds) {
        signal(SIGALRM, SIG_DFL);
        alarm(seconds);
    }
    ~TimeLimit() { alarm(0); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
};

}  // namespace oddfiles
