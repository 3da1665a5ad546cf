// gdplay (installed as gleamdeep-play): plays level files headlessly with
// key scripts.
//   gdplay run  [--cells PATH] [--game DIR] LEVEL KEYS
//   gdplay show [--cells PATH] [--game DIR] LEVEL [KEYS]
// LEVEL may be PACK.gdpack:NAME, a level inside a level pack.
// Further commands go into the table below.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gdplay/levels.h"
#include "tools/gdplay/playsetup.h"
#include "world/replay.h"

// Picks a command by the first argument and holds the two commands that play one level with a
// script. Both parse their options, load the script, prepare the world and then play a single
// session between beginPlay and endPlay. A command's return value becomes the exit code: 2 stands
// for bad usage or an unreadable script, run gives 0 only for a completed level, and show gives 0
// whatever the outcome.
static int loadScriptOrComplain(const std::string& path, KeyScript* script) {
    std::string err;
    if (loadKeyScript(path.c_str(), script, &err) != 0) {
        std::printf("%s: %s\n", path.c_str(), err.c_str());
        return -1;
    }
    return 0;
}

static int cmdRun(int argc, char** argv) {
    PlayArgs a;
    if (parsePlayArgs(argc, argv, &a) != 0 || a.rest.size() != 2) {
        std::printf("usage: %s run [--cells PATH] [--game DIR] LEVEL KEYS\n", programName);
        return 2;
    }
    KeyScript script;
    if (loadScriptOrComplain(a.rest[1], &script) != 0) return 2;
    std::string level;
    if (resolveLevelArgument(a.rest[0], &level) != 0) return 2;
    prepareWorld(a, a.rest[0]);
    PlaySession s;
    beginPlay(&s, level.c_str());
    PlayResult r = runKeyScript(&s, script);
    std::printf("%s\n", describeResult(r).c_str());
    endPlay(&s);
    return r.outcome == PLAY_COMPLETED ? 0 : 1;
}

static int cmdShow(int argc, char** argv) {
    PlayArgs a;
    if (parsePlayArgs(argc, argv, &a) != 0 || a.rest.empty() || a.rest.size() > 2) {
        std::printf("usage: %s show [--cells PATH] [--game DIR] LEVEL [KEYS]\n", programName);
        return 2;
    }
    KeyScript script;
    if (a.rest.size() == 2 && loadScriptOrComplain(a.rest[1], &script) != 0) return 2;
    std::string level;
    if (resolveLevelArgument(a.rest[0], &level) != 0) return 2;
    prepareWorld(a, a.rest[0]);
    PlaySession s;
    beginPlay(&s, level.c_str());
    PlayResult r = runKeyScript(&s, script);
    std::printf("%s", renderGrid(&s).c_str());
    std::printf("%s\n", describeResult(r).c_str());
    endPlay(&s);
    return 0;
}

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);  // gets the arguments after the name
    const char* help;
};

static const Command commands[] = {
    {"run", cmdRun, "run [--cells PATH] [--game DIR] LEVEL KEYS   play; exit 0 only when completed"},
    {"show", cmdShow, "show [--cells PATH] [--game DIR] LEVEL [KEYS]   print the grid after the script"},
    {"solve", cmdSolve,
     "solve LEVEL [--out KEYS] [--threads N] [--memory MB] [--budget S] [--weight W] [--shortest] [--opening "
     "KEYS] [--strategy K] [--strategies]   search a solution"},
    {"follow", cmdFollow,
     "follow [--cells PATH] LEVEL KEYS [--soil] [--bridge STATES] [--moves]   how far the solver's moves "
     "follow a solution"},
    {"verify", cmdVerify, "verify [--stats] [--cells PATH] LIST...   lint and replay every level's solution"},
    {"merge-list", cmdMergeList,
     "merge-list INSTALLED PLAYER [--base PREVIOUS]   bring an installed level list into the player's copy"},
    {"sheet", cmdSheet, "sheet LIST OUT.bmp [--tree STAGE_TREE]   draw the levels of a list"},
};

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    programName = baseName(argc > 0 ? argv[0] : nullptr);
    if (argc >= 2) {
        for (const Command& c : commands)
            if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
    }
    std::printf("usage: %s COMMAND ...\n", programName);
    for (const Command& c : commands) std::printf("  %s %s\n", programName, c.help);
    std::printf("LEVEL may be PACK.gdpack:NAME (or :NUMBER), a level inside a level pack.\n");
    return 2;
}
