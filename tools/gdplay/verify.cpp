// gdplay verify: every level of the given lists loads cleanly, passes the
// lint and is completed by its stored key script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/gdplay/levelplay.h"
#include "tools/gdplay/levels.h"
#include "tools/gdplay/playsetup.h"

namespace {

// Checks the levels of one or more lists and counts passes and failures. A level goes through
// lintLevel first; only if that finds nothing is it loaded for its title and played with the key
// script named after it. Problems from these stages gather in one vector, and the level passes
// when it is empty. Faults in a list count as failures as well, and the exit code is 0 only when
// there were none.
std::string stem(const std::string& path) {
    size_t s = path.find_last_of('/');
    std::string name = s == std::string::npos ? path : path.substr(s + 1);
    // Only the last extension is cut: "data/level/a.b.dat" gives "a.b".
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string trimTitle(const char* t) {
    // A line break left on the title would split the PASS line, which goes on with the statistics.
    std::string s(t);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The solver writes "# effort: N states"; hand-written scripts have none.
long effortOf(const std::string& keysPath) {
    std::ifstream in(keysPath);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find("# effort:");
        // 9 is the length of "# effort:". strtol skips the blank after it and stops at the next
        // word, so "# effort: 1200 states" gives 1200. The first matching line counts.
        if (at != std::string::npos) return std::strtol(line.c_str() + at + 9, nullptr, 10);
    }
    // Also the result when the file cannot be opened.
    return -1;
}

// steps is set only when ok is true, and why only when it is false.
struct Outcome {
    bool ok = false;
    std::string why;
    int steps = 0;
};

Outcome playScript(const std::string& levelPath, const KeyScript& script) {
    Outcome out;
    LevelPlay play;
    if (play.load(levelPath) != 0) {
        out.why = "does not load";
        return out;
    }
    // A death in the step that completes the level still fails: the player
    // would see the game-over menu.
    for (const ScriptSpan& s : script.spans) {
        for (int i = 0; i < s.steps; i++) {
            play.step(s.keys);
            if (play.dead()) {
                out.why = "player dies at tick " + std::to_string(play.steps());
                return out;
            }
            if (play.completed()) {
                out.ok = true;
                out.steps = int(play.steps());
                return out;
            }
        }
    }
    out.why = "script ends with " + std::to_string(play.crystals()) + " of " + std::to_string(play.target()) +
              " crystals";
    return out;
}

}  // namespace

int cmdVerify(int argc, char** argv) {
    bool stats = false;
    std::string cells, solutionsDir;
    std::vector<std::string> lists;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--stats") stats = true;
        else if (a == "--cells" && i + 1 < argc) cells = argv[++i];
        else if (a == "--solutions" && i + 1 < argc) solutionsDir = argv[++i];
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "verify: unknown option %s\n", a.c_str());
            return 2;
        } else lists.push_back(a);
    }
    if (lists.empty()) {
        std::fprintf(stderr, "usage: %s verify [--stats] [--cells PATH] [--solutions DIR] LIST...\n",
                     programName);
        return 2;
    }
    if (useCellSheet(cells) != 0) {
        std::fprintf(stderr, "verify: cannot read cell sheet %s\n", cells.c_str());
        return 2;
    }
    int passed = 0, failed = 0;
    for (const std::string& list : lists) {
        std::vector<ListEntry> entries;
        std::vector<std::string> listErrors;
        if (readListFile(list, entries, listErrors) != 0) {
            std::printf("FAIL %s: cannot read the list\n", list.c_str());
            failed++;
            continue;
        }
        for (const std::string& e : listErrors) {
            std::printf("FAIL %s\n", e.c_str());
            failed++;
        }
        std::string root = listRoot(list);
        std::string solDir = solutionsDir.empty() ? root + "/solutions" : solutionsDir;
        int number = 0;
        for (const ListEntry& e : entries) {
            number++;
            std::string levelPath = root + "/" + e.path;
            std::string name = stem(e.path);
            std::string keysPath = solDir + "/" + name + ".keys";
            std::vector<std::string> problems = lintLevel(levelPath);
            std::string title = "?";
            Outcome result;
            if (problems.empty()) {
                LevelPlay probe;
                if (probe.load(levelPath) == 0) title = trimTitle(probe.level->title);
                KeyScript script;
                std::string err;
                if (loadKeyScript(keysPath.c_str(), &script, &err) != 0)
                    problems.push_back(keysPath + ": " + err);
                else {
                    result = playScript(levelPath, script);
                    if (!result.ok) problems.push_back(result.why);
                }
            }
            if (problems.empty()) {
                passed++;
                std::printf("PASS %2d %-12s %-25s", number, name.c_str(), title.c_str());
                if (stats) {
                    long effort = effortOf(keysPath);
                    std::printf("  ticks %6d  effort %s", result.steps,
                                effort < 0 ? "hand" : std::to_string(effort).c_str());
                }
                std::printf("\n");
            } else {
                failed++;
                std::printf("FAIL %2d %-12s %s\n", number, name.c_str(), title.c_str());
                for (const std::string& p : problems) std::printf("     %s\n", p.c_str());
            }
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
