// gdplay follow: how far the solver's moves can follow a stored solution.
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gdplay/levels.h"
#include "tools/gdplay/playsetup.h"
#include "levelkit/levelkit.h"

int cmdFollow(int argc, char** argv) {
    FollowOptions opt;
    bool showMoves = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--soil") opt.soilWalk = true;
        else if (a == "--moves") showMoves = true;
        else if (a == "--bridge" && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[i + 1], &end, 10);
            if (!*argv[i + 1] || *end || v < 0 || v > 100000000) {
                std::fprintf(stderr, "follow: bad --bridge %s\n", argv[i + 1]);
                return 2;
            }
            opt.bridgeStates = v;
            i++;
        } else rest.push_back(argv[i]);
    }
    PlayArgs args;
    if (parsePlayArgs(int(rest.size()), rest.data(), &args) != 0 || args.rest.size() != 2) {
        std::fprintf(stderr,
                     "usage: %s follow [--cells PATH] [--game DIR] LEVEL KEYS [--soil] [--bridge STATES]\n"
                     "       %*s [--moves]\n",
                     programName, static_cast<int>(std::strlen(programName)) + 7, "");
        return 2;
    }
    KeyScript keys;
    std::string err;
    if (loadKeyScript(args.rest[1].c_str(), &keys, &err) != 0) {
        std::fprintf(stderr, "follow: %s\n", err.c_str());
        return 2;
    }
    prepareWorld(args, args.rest[0]);
    FollowReport r = followSolution(args.rest[0], keys, opt);
    std::printf("%s", describeFollow(r).c_str());
    if (showMoves && r.toEnd) std::printf("moves: %s\n", r.trail.c_str());
    if (!r.error.empty()) return 2;
    return r.toEnd ? 0 : 1;
}
