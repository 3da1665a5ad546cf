// The line protocol of `gdplay solve --protocol`, for a program that runs
// the solver as a child (the editor): one event a line, machine-readable and
// versioned, so neither side reads the other's prose.
//
//   gdsolve 1 progress states=N seconds=T estimate=D memory=BYTES
//   gdsolve 1 result status=solved steps=S states=N seconds=T message=TEXT
//
// status is one of solved, no-solution, out-of-memory, time-up, cancelled,
// not-read; message (always last) is the solver's one-line account.
#pragma once
#include <cstddef>
#include <string>

#include "levelkit/levelkit.h"

constexpr int SOLVE_PROTOCOL_VERSION = 1;

struct SolveEvent {
    enum Kind { Progress, Result } kind = Progress;
    long states = 0;
    double seconds = 0;
    int estimate = 0;                              // progress
    size_t memoryBytes = 0;                        // progress
    SolveStatus status = SolveStatus::NoSolution;  // result
    long steps = 0;                                // result
    std::string message;                           // result
};

std::string formatProgressLine(const SolveProgress& p);
std::string formatResultLine(const SolveResult& r);
// False for a line of another kind or another version (then `out` is unset).
bool parseSolveLine(const std::string& line, SolveEvent* out);
