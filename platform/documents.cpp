/*
 * Starts one child process per document and remembers its pid until a later poll finds that it has
 * ended. openDocument adds an entry once the spawn succeeds, and reapDocuments has to be called
 * from time to time, or ended children stay behind as zombies and documentsRunning goes on
 * counting them. The list has no lock, so these calls must not overlap.
 */
#include "platform/documents.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {
struct Opener {
    pid_t pid;
    std::string target;
};
std::vector<Opener> openers;
}  // namespace

int openDocument(const char* target) {
    if (!target || !*target) return 1;
    std::string arg(target);
    for (char& c : arg)
        if (c == '\\') c = '/';
    char program[] = "xdg-open";
    char* argv[] = {program, &arg[0], nullptr};
    // The browser's own chatter stays out of the game's log; its exit status
    // still tells whether the page opened.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the message below is built from rc and not
    // from errno.
    int rc = posix_spawnp(&pid, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) {
        std::printf("I cannot open %s: xdg-open is not available (%s)\n", arg.c_str(), std::strerror(rc));
        return 1;
    }
    openers.push_back({pid, arg});
    return 0;
}

int reapDocuments() {
    int failed = 0;
    for (size_t i = 0; i < openers.size();) {
        int status = 0;
        pid_t r = waitpid(openers[i].pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        // r < 0 otherwise: someone else collected it; nothing more to learn.
        if (r > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            std::printf("I cannot open %s\n", openers[i].target.c_str());
            failed++;
        }
        // Erasing moves the next opener into slot i, so i stays put here and advances only past
        // openers that are kept.
        openers.erase(openers.begin() + static_cast<long>(i));
    }
    return failed;
}

int documentsRunning() { return static_cast<int>(openers.size()); }
