#include "tools/gdpack/packcheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "pack/levelpack.h"
#include "levelkit/levelkit.h"
#include "world/replay.h"

namespace {

// The lint reads files: the level goes to a private temporary one.
struct TempLevel {
    std::string path;
    explicit TempLevel(const std::string& text) {
        const char* dir = std::getenv("TMPDIR");
        std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/gdpack_level_XXXXXX";
        int fd = mkstemp(&tmpl[0]);
        if (fd < 0) return;
        bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        if (ok) path = tmpl;
        else unlink(tmpl.c_str());
    }
    ~TempLevel() {
        if (!path.empty()) unlink(path.c_str());
    }
};

}  // namespace

PackLevelCheck checkPackLevel(const std::string& levelText, const std::string& solution) {
    PackLevelCheck c;
    c.title = levelText.substr(0, levelText.find('\n'));
    if (!c.title.empty() && c.title.back() == '\r') c.title.pop_back();
    TempLevel file(levelText);
    if (file.path.empty()) {
        c.problems.push_back("cannot write a temporary file to check it");
        return c;
    }
    for (const std::string& p : lintLevel(file.path)) c.problems.push_back(p);
    if (!c.problems.empty() || solution.empty()) return c;
    c.hasSolution = true;
    KeyScript script;
    std::string error;
    if (parseKeyScript(solution.c_str(), &script, &error) != 0) {
        c.problems.push_back("solution: " + error);
        return c;
    }
    PlaySession s;
    beginPlay(&s, file.path.c_str());
    PlayResult r = runKeyScript(&s, script);
    endPlay(&s);
    if (r.outcome == PLAY_COMPLETED) c.solvedAt = r.step;
    else c.problems.push_back("the solution does not complete it: " + describeResult(r));
    return c;
}

int checkLevelPack(const LevelPack& pack, std::vector<std::string>* lines) {
    int passed = 0, failed = 0;
    int number = 0;
    for (const PackLevel& l : pack.levels) {
        PackLevelCheck c = checkPackLevel(l.text, l.solution);
        char head[160];
        std::snprintf(head, sizeof head, "%s %3d %-24s %s", c.ok() ? "PASS" : "FAIL", ++number,
                      l.entry.c_str(), c.title.c_str());
        std::string line = head;
        if (!c.ok()) {
            line += ": ";
            for (size_t i = 0; i < c.problems.size(); i++) line += (i ? "; " : "") + c.problems[i];
            failed++;
        } else {
            line += c.hasSolution ? " (solved at step " + std::to_string(c.solvedAt) + ")" : " (no solution)";
            passed++;
        }
        lines->push_back(line);
    }
    lines->push_back(std::to_string(passed) + " passed, " + std::to_string(failed) + " failed");
    return failed;
}
