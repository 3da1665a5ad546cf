// Shared helpers of the file-layer tests: a scratch folder that becomes the
// working directory, file writers, archives written with the gdpack writer,
// and byte patches of written archives.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pack/archive.h"
#include "pack/entry.h"
#include "pack/format.h"
#include "pack/vfile.h"
#include "tools/gdpack/writer.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

using testfs::readFile;
using testfs::writeFile;

extern char** environ;

struct ScratchDir {
    std::string path;
    std::string oldCwd;
    ScratchDir() {
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
        char tmpl[] = "/tmp/gd_pack_XXXXXX";
        path = mkdtemp(tmpl);
        if (chdir(path.c_str()) != 0) ADD_FAILURE() << "chdir " << path;
    }
    ~ScratchDir() {
        unmountArchives();
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

#ifdef GDPACK_EXE
// Runs the gdpack program with `args` in the working folder; its standard
// output (and with `withErrors` its standard error after it) goes to `out`.
inline int runGdpack(const std::vector<std::string>& args, std::string* out, bool withErrors) {
    std::vector<std::string> all = {GDPACK_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "gdpack.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (withErrors)
        posix_spawn_file_actions_addopen(&actions, 2, "gdpack.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = readFile("gdpack.out") + (withErrors ? readFile("gdpack.err") : std::string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

inline std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, 0);
    for (char& c : s) c = char(rng());
    return s;
}

// Text that compresses well but is not one repeated byte.
inline std::string textBytes(size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i) s += "line " + std::to_string(i) + " of the test entry\n";
    s.resize(n);
    return s;
}

// Writes each (name, bytes) under root/ and packs them into `archive`, stored
// under the names given (slashes become backslashes).
inline void packFiles(const std::string& archive,
                      const std::vector<std::pair<std::string, std::string>>& files, uint32_t offset = 0,
                      const std::string& root = "src") {
    std::vector<std::string> paths;
    for (auto& f : files) {
        writeFile(root + "/" + f.first, f.second);
        paths.push_back(f.first);
    }
    std::vector<PackSource> sources;
    std::string error;
    ASSERT_EQ(collectSources(root, paths, &sources, &error), 0) << error;
    ASSERT_EQ(writeArchive(archive, offset, sources, &error), 0) << error;
}

// Everything an archive handle yields through the whole-file pattern the
// bitmap and sample loaders use.
inline std::string slurp(PackedFile f) {
    if (!f) return "<null>";
    pfSeek(f, 0, 2);
    long n = pfTell(f);
    pfSeek(f, 0, 0);
    std::string s(size_t(n), 0);
    size_t got = n ? pfRead(&s[0], 1, size_t(n), f) : 0;
    s.resize(got);
    return s;
}

inline std::string readViaLayer(const std::string& name, const char* mode = "rb") {
    PackedFile f = pfOpen(name.c_str(), mode);
    std::string s = slurp(f);
    pfClose(f);
    return s;
}

inline uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

inline void putLe32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// File position of directory record `index`'s name length, for an archive
// starting at `start`; the name follows, then size and table offset.
inline size_t recordAt(const std::string& bytes, size_t index, size_t start = 0) {
    size_t at = start + le32(bytes, start + 8);
    for (size_t i = 0; i < index; ++i) {
        uint32_t len = uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8;
        at += 2 + len + 8;
    }
    return at;
}

inline uint32_t nameLength(const std::string& bytes, size_t record) {
    return uint8_t(bytes[record]) | uint8_t(bytes[record + 1]) << 8;
}

// Scrambling is a plain XOR, so XORing stored bytes with (old ^ new) turns
// the decoded size or table offset of record `index` from old into new.
inline void patchRecord(std::string& bytes, size_t index, size_t field, uint32_t oldValue,
                        uint32_t newValue) {
    size_t at = recordAt(bytes, index);
    at += 2 + nameLength(bytes, at) + field;
    putLe32(bytes, at, le32(bytes, at) ^ oldValue ^ newValue);
}

inline int openFdCount() {
    int n = 0;
    for (auto& e : fs::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
}
