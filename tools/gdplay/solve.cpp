// gdplay solve: finds a key script that completes a level, from scratch.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "tools/gdplay/levels.h"
#include "tools/gdplay/playsetup.h"
#include "levelkit/levelkit.h"
#include "levelkit/solveproto.h"

namespace {

// Reads the solver's options, prepares the world, runs solveLevel and writes the script it finds.
// The --cells and --game options are gathered in rest together with the level and parsed in a
// second pass by parsePlayArgs. prepareWorld has to run before solveLevel, which expects the cell
// timings to be read already. The exit code is 0 for a solution, 1 for a search that ended without
// one, and 2 for bad usage, unreadable input or an output file that cannot be written.
bool numberArg(const char* s, double lo, double hi, double* out) {
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (!*s || *end || !(v >= lo && v <= hi)) return false;
    *out = v;
    return true;
}

int usage() {
    const int indent = static_cast<int>(std::strlen(programName)) + 6;  // under the first option
    std::fprintf(stderr,
                 "usage: %s solve [--cells PATH] [--game DIR] LEVEL [--out KEYS] [--threads N]\n"
                 "       %*s [--memory MB] [--budget SECONDS] [--shortest] [--weight W]\n"
                 "       %*s [--opening KEYS] [--strategy K] [--strategies] [--protocol]\n",
                 programName, indent, "", indent, "");
    return 2;
}

}  // namespace

// A search started by the editor ends with it: the kernel kills us when the
// parent goes, and the pipe it holds reads end-of-file once nobody holds its
// other end (the parent gone before we could ask the kernel, too).
static void watchParent(int fd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::thread([fd] {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            char c;
            ssize_t n = read(fd, &c, 1);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) _exit(3);
        }
    }).detach();
}

int cmdSolve(int argc, char** argv) {
    PlayArgs args;
    std::string outPath;
    SolveOptions opt;
    bool protocol = false;  // progress and result as protocol lines, for a program
    std::vector<char*> rest;
    for (int i = 0; i < argc; i++) {
        std::string a = argv[i];
        double v = 0;
        bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) outPath = argv[++i];
        else if (a == "--watch-fd" && hasValue && numberArg(argv[i + 1], 0, 1 << 20, &v))
            watchParent(int(v)), i++;
        else if (a == "--threads" && hasValue && numberArg(argv[i + 1], 1, 1024, &v))
            opt.threads = int(v), i++;
        else if (a == "--memory" && hasValue && numberArg(argv[i + 1], 16, 1 << 20, &v))
            opt.memoryMB = size_t(v), i++;
        else if (a == "--budget" && hasValue && numberArg(argv[i + 1], 0, 1e9, &v)) opt.seconds = v, i++;
        else if (a == "--weight" && hasValue && numberArg(argv[i + 1], 0, 1000, &v)) opt.weight = v, i++;
        else if (a == "--strategy" && hasValue && numberArg(argv[i + 1], 0, strategyCount() - 1, &v))
            opt.strategy = int(v), i++;
        else if (a == "--strategies") {
            for (int k = 0; k < strategyCount(); k++) std::printf("%d: %s\n", k, strategyName(k).c_str());
            return 0;
        } else if (a == "--shortest") opt.shortest = true;
        else if (a == "--protocol") protocol = true;
        else if (a == "--opening" && hasValue) {
            std::string err;
            if (loadKeyScript(argv[++i], &opt.opening, &err) != 0) {
                std::fprintf(stderr, "solve: %s\n", err.c_str());
                return 2;
            }
        } else if ((a == "--cells" || a == "--game") && hasValue) {
            rest.push_back(argv[i]);
            rest.push_back(argv[++i]);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "solve: bad option %s\n", a.c_str());
            return usage();
        } else rest.push_back(argv[i]);
    }
    if (parsePlayArgs(int(rest.size()), rest.data(), &args) != 0 || args.rest.size() != 1) return usage();
    const std::string level = args.rest[0];
    prepareWorld(args, level);

    const bool terminal = !protocol && isatty(STDOUT_FILENO);
    if (protocol) {
        opt.progress = [](const SolveProgress& p) {
            std::printf("%s\n", formatProgressLine(p).c_str());
            std::fflush(stdout);
        };
    } else if (terminal) {
        opt.progress = [](const SolveProgress& p) {
            std::printf("\r%ld states  %.0f/s  estimate %d  %zu MB  %.0f s   ", p.expanded, p.statesPerSecond,
                        p.bestEstimate, p.memoryBytes >> 20, p.seconds);
            std::fflush(stdout);
        };
    }
    SolveResult r = solveLevel(level, opt);
    if (terminal) std::printf("\r%70s\r", "");
    if (!protocol) std::printf("%s\n", r.message.c_str());
    // A program reading the protocol learns of an answer once it is on disk.
    auto say = [&](const SolveResult& res) {
        if (protocol) std::printf("%s\n", formatResultLine(res).c_str());
    };
    if (r.status != SolveStatus::Solved) {
        say(r);
        if (r.status == SolveStatus::NotRead) return 2;
        return 1;
    }
    std::string title;
    {
        std::ifstream in(level);
        std::getline(in, title);
    }
    std::string text = "# " + title +
                       "\n# found by gdplay solve\n# effort: " + std::to_string(r.last.expanded) +
                       " states\n" + formatKeyScript(r.keys);
    if (outPath.empty()) {
        // The script is the output: no protocol line mixes into it.
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::ofstream out(outPath);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "solve: cannot write %s\n", outPath.c_str());
        return 2;
    }
    say(r);
    return 0;
}
