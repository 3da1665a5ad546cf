// Shared helpers of the front-end tests: a scratch folder that becomes the
// working directory, and small file writers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/support/files.h"

using testfs::readFile;
using testfs::writeFile;

struct ScratchDir {
    std::string path;
    std::string oldCwd;
    ScratchDir() {
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
        char tmpl[] = "/tmp/gd_menu_XXXXXX";
        path = mkdtemp(tmpl);
        if (chdir(path.c_str()) != 0) ADD_FAILURE() << "chdir " << path;
        mkdir("data", 0755);
        mkdir("data/level", 0755);
        mkdir("data/menu", 0755);
    }
    ~ScratchDir() {
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
        std::string cmd = "rm -rf '" + path + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }
};

inline std::string fixture(const std::string& name) {
    return std::string(GD_SOURCE_DIR) + "/tests/fixtures/menu/" + name;
}

// A level file: title, 15 grid rows, then the keyword lines given.
inline std::string levelText(const std::string& title, const std::string& tail = "CRYSTALS 1\n",
                             const std::string& row1 = "XS0                 X") {
    std::string s = title + "\n";
    for (int r = 0; r < 15; ++r) s += (r == 1 ? row1 : std::string("X                   X")) + "\n";
    return s + tail;
}

// A stand-in for xdg-open that records its arguments, one per line, after
// the optional `before` commands.
struct FakeOpener {
    std::string oldPath;
    explicit FakeOpener(const ScratchDir& dir, int exitCode = 0, const std::string& before = "") {
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        mkdir("bin", 0755);
        writeFile("bin/xdg-open", "#!/bin/sh\n" + before + "for a in \"$@\"; do echo \"$a\" >> \"" +
                                      dir.path + "/opened.txt\"; done\nexit " + std::to_string(exitCode) +
                                      "\n");
        chmod("bin/xdg-open", 0755);
        setenv("PATH", (dir.path + "/bin:/usr/bin:/bin").c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath.c_str(), 1); }
};
