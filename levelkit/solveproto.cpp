#include "levelkit/solveproto.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const struct {
    SolveStatus status;
    const char* name;
} STATUS_NAMES[] = {
    {SolveStatus::Solved, "solved"},
    {SolveStatus::NoSolution, "no-solution"},
    {SolveStatus::OutOfMemory, "out-of-memory"},
    {SolveStatus::TimeUp, "time-up"},
    {SolveStatus::Cancelled, "cancelled"},
    {SolveStatus::NotRead, "not-read"},
};

std::string head(const char* kind) {
    return "gdsolve " + std::to_string(SOLVE_PROTOCOL_VERSION) + " " + kind;
}

// The value of `key=` among the fields before `message=`; null when absent.
const char* field(const std::string& fields, const char* key) {
    const std::string k = std::string(" ") + key + "=";
    size_t at = fields.find(k);
    return at == std::string::npos ? nullptr : fields.c_str() + at + k.size();
}

bool number(const std::string& fields, const char* key, double* v) {
    const char* s = field(fields, key);
    if (!s) return false;
    char* end = nullptr;
    *v = std::strtod(s, &end);
    return end != s && (*end == ' ' || *end == 0);
}

}  // namespace

std::string formatProgressLine(const SolveProgress& p) {
    char buf[160];
    std::snprintf(buf, sizeof buf, " states=%ld seconds=%.3f estimate=%d memory=%zu", p.expanded, p.seconds,
                  p.bestEstimate, p.memoryBytes);
    return head("progress") + buf;
}

std::string formatResultLine(const SolveResult& r) {
    const char* name = "no-solution";
    for (const auto& s : STATUS_NAMES)
        if (s.status == r.status) name = s.name;
    char buf[160];
    std::snprintf(buf, sizeof buf, " status=%s steps=%ld states=%ld seconds=%.3f message=", name, r.steps,
                  r.last.expanded, r.last.seconds);
    std::string message = r.message;
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return head("result") + buf + message;
}

bool parseSolveLine(const std::string& line, SolveEvent* out) {
    std::string l = line;
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    SolveEvent e;
    std::string fields;
    if (l.rfind(head("progress") + " ", 0) == 0) {
        e.kind = SolveEvent::Progress;
        fields = l.substr(head("progress").size());
    } else if (l.rfind(head("result") + " ", 0) == 0) {
        e.kind = SolveEvent::Result;
        fields = l.substr(head("result").size());
        size_t m = fields.find(" message=");
        if (m == std::string::npos) return false;
        e.message = fields.substr(m + 9);
        fields.resize(m);
    } else {
        return false;
    }
    double states = 0, seconds = 0;
    if (!number(fields, "states", &states) || !number(fields, "seconds", &seconds)) return false;
    e.states = long(states);
    e.seconds = seconds;
    if (e.kind == SolveEvent::Progress) {
        double estimate = 0, memory = 0;
        if (!number(fields, "estimate", &estimate) || !number(fields, "memory", &memory)) return false;
        e.estimate = int(estimate);
        e.memoryBytes = size_t(memory);
    } else {
        double steps = 0;
        const char* status = field(fields, "status");
        if (!status || !number(fields, "steps", &steps)) return false;
        const std::string name(status, std::strcspn(status, " "));
        bool known = false;
        for (const auto& s : STATUS_NAMES)
            if (name == s.name) e.status = s.status, known = true;
        if (!known) return false;
        e.steps = long(steps);
    }
    *out = e;
    return true;
}
