// The player's own files: written by the game, read from the plain folder
// only. An archive that carries one cannot shadow it.
#pragma once
#include <functional>

#include "pack/vfile.h"

// True when `path` names one of the player's files (any case, either slash),
// from the table in playerfiles.cpp.
bool isPlayerFile(const char* path);

// The advisory lock two copies of the game in one folder share while one of
// them rewrites a player's file. Held from construction to destruction; a
// folder where the lock file cannot be made is written without it.
class PlayerFileLock {
public:
    PlayerFileLock();
    ~PlayerFileLock();
    PlayerFileLock(const PlayerFileLock&) = delete;
    PlayerFileLock& operator=(const PlayerFileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock file, in the game folder.
extern const char* const PLAYER_LOCK_PATH;

// Rewrites `path` under the lock: `merge` reads what is there now (`current`,
// null when there is no readable file) and writes the new contents to `out`;
// it returns false to keep the old file. 0 written, -1 nothing changed.
int rewritePlayerFile(const char* path, const std::function<bool(PackedFile current, PackedFile out)>& merge);
