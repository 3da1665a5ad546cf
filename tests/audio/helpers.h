// Shared by the audio tests: scratch files and small MIDI files built in code.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A fresh directory under /tmp, removed with its files at the end.
struct ScratchDir {
    std::string path;
    std::vector<std::string> files;
    ScratchDir() {
        char tmpl[] = "/tmp/gdaudio_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~ScratchDir() {
        for (auto& f : files) remove(f.c_str());
        rmdir(path.c_str());
    }
    std::string write(const std::string& name, const Bytes& data) {
        std::string p = path + "/" + name;
        FILE* f = fopen(p.c_str(), "wb");
        if (f) {
            fwrite(data.data(), 1, data.size(), f);
            fclose(f);
        }
        files.push_back(p);
        return p;
    }
    std::string write(const std::string& name, const std::string& text) {
        return write(name, Bytes(text.begin(), text.end()));
    }
};

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
inline void putVar(Bytes& b, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) b.push_back(tmp[--n]);
}
inline void putBytes(Bytes& b, std::initializer_list<uint8_t> l) { b.insert(b.end(), l); }

// Track data helpers: a delta time followed by the event bytes.
inline void ev(Bytes& t, uint32_t delta, std::initializer_list<uint8_t> bytes) {
    putVar(t, delta);
    putBytes(t, bytes);
}
inline void endOfTrack(Bytes& t, uint32_t delta = 0) { ev(t, delta, {0xFF, 0x2F, 0x00}); }

inline Bytes midiFile(int format, uint16_t division, const std::vector<Bytes>& tracks, int headerLength = 6) {
    Bytes b = {'M', 'T', 'h', 'd'};
    put32(b, headerLength);
    put16(b, format);
    put16(b, (uint32_t)tracks.size());
    put16(b, division);
    for (int i = 6; i < headerLength; i++) b.push_back(0);
    for (const Bytes& t : tracks) {
        putBytes(b, {'M', 'T', 'r', 'k'});
        put32(b, (uint32_t)t.size());
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

// A format 0 song of `count` channel events, 10 ticks apart.
inline Bytes songOfNotes(int count, uint8_t note = 60) {
    Bytes t;
    for (int i = 0; i < count; i++) ev(t, 10, {uint8_t(i % 2 ? 0x80 : 0x90), note, 100});
    endOfTrack(t);
    return midiFile(0, 480, {t});
}

// OpenAL reads its driver list once per process, so a test that needs another
// one runs again in a child: this program, only `test`, with `env` added to
// (or replacing) the environment and its output to `log` when one is given.
// Returns the child's exit status, -1 when it did not exit.
inline int runTestInChild(const std::string& test, const std::vector<std::string>& env,
                          const std::string& log = "") {
    extern char** environ;
    std::vector<std::string> all = env;
    for (char** e = environ; *e; e++) {
        bool replaced = false;
        for (const std::string& v : env) replaced |= strncmp(*e, v.c_str(), v.find('=') + 1) == 0;
        if (!replaced) all.push_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : all) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + test;
    char self[] = "/proc/self/exe";
    char* argv[] = {self, &filter[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid;
    int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
