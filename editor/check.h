// The lint run on the level being edited, with the cell each message names.
#pragma once
#include <string>
#include <vector>

#include "editor/model.h"

struct LintMessage {
    std::string text;
    int col = -1, row = -1;  // the cell the message is about; -1 none
    std::string code;        // the lint rule (LintFinding::code)
};

// Every rule the level tools check, on the document as it would be saved.
std::vector<LintMessage> lintDoc(const LevelDoc& doc);
// The messages of the shared lint for a file (wrapped so the editor can
// follow the level tools when they move).
std::vector<std::string> lintFile(const std::string& path);
