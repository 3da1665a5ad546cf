// The player's own files: written by the game, read from the plain folder
// only. An archive that carries one cannot shadow it.
#pragma once
#include <functional>

#include "pack/vfile.h"

// True when `path` names one of the player's files (any case, either slash),
// from the table in playerfiles.cpp.
bool isPlayerFile(const char* path);

// The advisory lock the programs sharing one game folder (two copies of the
// game, the editor, the launcher's merge) hold while one of them rewrites a
// player's file. Held from construction to destruction. A lock file that is
// not a plain file (a link, FIFO or folder), or one held for longer than a
// merge takes, is reported and the file written without it.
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
// null when there is no file) and writes the new contents to `out`; it
// returns false to keep the old file. A file that exists but cannot be read
// (too large, not a regular file) is never replaced: the game says so. 0
// written, 1 kept by `merge`, -1 not written.
int rewritePlayerFile(const char* path, const std::function<bool(PackedFile current, PackedFile out)>& merge);

// Removes the temporary files ("<name>.<pid>.tmp") a writer killed before it
// could rename them left in `folder`, for processes no longer running.
// Returns how many went.
int removeStaleTemps(const char* folder);
// removeStaleTemps over the game folder, data/ and data/custom/.
void removeStalePlayerTemps();
