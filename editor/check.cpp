#include "editor/check.h"

#include "levelkit/levelkit.h"

std::vector<std::string> lintFile(const std::string& path) { return lintLevel(path); }

std::vector<LintMessage> lintDoc(const LevelDoc& doc) {
    std::vector<LintMessage> out;
    for (const LintFinding& f : lintLevelText(formatLevel(doc))) {
        LintMessage m;
        m.text = formatFinding(f);
        m.code = f.code;
        m.row = f.row;
        // A grid line's fault points at the start of its row.
        m.col = f.column >= 0 ? f.column : (f.row >= 0 ? 0 : -1);
        out.push_back(m);
    }
    return out;
}
