// Level tools of the headless player: lint, verifier, solver, overview sheet.
#pragma once
#include <string>
#include <vector>

#include "levelkit/levelkit.h"  // lintLevel

// Entries of a level list file ("check path" lines up to END).
struct ListEntry {
    long check = 0;
    std::string path;  // as written, relative to the data root
};
// 0 read; 1 cannot open. Faults of the list itself go to `errors`.
int readListFile(const std::string& listPath, std::vector<ListEntry>& out, std::vector<std::string>& errors);
// The folder the list's level paths are relative to (the one holding data/).
std::string listRoot(const std::string& listPath);

int cmdFollow(int argc, char** argv);
int cmdSolve(int argc, char** argv);
int cmdVerify(int argc, char** argv);
int cmdSheet(int argc, char** argv);
int cmdMergeList(int argc, char** argv);
