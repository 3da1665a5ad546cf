#include "platform/documents.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

int openDocument(const char* target) {
    if (!target || !*target) return 1;
    std::string arg(target);
    for (char& c : arg)
        if (c == '\\') c = '/';
    char program[] = "xdg-open";
    char* argv[] = {program, &arg[0], nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        std::printf("I cannot open %s: xdg-open is not available (%s)\n", arg.c_str(), std::strerror(rc));
        return 1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("I cannot open %s\n", arg.c_str());
        return 1;
    }
    return 0;
}
