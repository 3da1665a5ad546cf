/*
 * Lints a level held in memory by writing it out with formatLevel to a temporary file and running
 * the path-based linter on that. The wording of each returned message is then searched for the
 * grid cell it refers to. If the file cannot be created or fully written, the result is a single
 * message at -1,-1 saying so.
 */
#include "editor/check.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "editor/files.h"
#include "tools/levelkit/levelkit.h"

std::vector<std::string> lintFile(const std::string& path) { return lintLevel(path); }

namespace {

// "line 5: ..." names a grid row; "at 3,4" a cell.
void locate(LintMessage* m, const LevelDoc& doc) {
    const std::string& t = m->text;
    int c, r;
    size_t at = t.find(" at ");
    // Only the first " at " is tried; without two numbers after it, the checks below still run.
    if (at != std::string::npos && std::sscanf(t.c_str() + at, " at %d,%d", &c, &r) == 2) {
        m->col = c;
        m->row = r;
        return;
    }
    int line;
    if (std::sscanf(t.c_str(), "line %d:", &line) == 1 && line >= 2 && line < 2 + EDIT_ROWS) {
        m->row = line - 2;
        m->col = 0;
    }
    if (t.find("exactly one S") != std::string::npos) {
        // Point at the second start, or nowhere when there is none.
        int seen = 0;
        for (int y = 0; y < EDIT_ROWS; y++)
            for (int x = 0; x < EDIT_COLS; x++)
                if (doc.grid[y][x] == 'S' && ++seen == 2) {
                    m->col = x;
                    m->row = y;
                }
    }
}

}  // namespace

std::vector<LintMessage> lintDoc(const LevelDoc& doc) {
    std::string tmpl = scratchFolder() + "/gd-editor-lint-XXXXXX";
    // mkstemp fills in the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back(0);
    std::vector<LintMessage> out;
    int fd = mkstemp(path.data());
    if (fd < 0) {
        out.push_back({"cannot check: no temporary file", -1, -1});
        return out;
    }
    std::string text = formatLevel(doc);
    // A short write counts as failure, so a truncated level is never linted.
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (ok) {
        for (const std::string& s : lintFile(path.data())) {
            LintMessage m;
            m.text = s;
            locate(&m, doc);
            out.push_back(m);
        }
    } else {
        out.push_back({"cannot check: temporary file not written", -1, -1});
    }
    unlink(path.data());
    return out;
}
