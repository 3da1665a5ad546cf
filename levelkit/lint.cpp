// Lint for scenario levels: the rules an author must respect so that a level
// loads cleanly, fits the screen and can be completed at all. The level is
// read by the game's own reader; only the form of its lines (length, line
// breaks) is looked at in the raw bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "pack/vfile.h"
#include "levelkit/levelkit.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/leveltext.h"

namespace {

constexpr size_t MAX_LINE = 78;
constexpr size_t MAX_TITLE = 25;

bool isCrystalChar(unsigned char c) {
    const int kind = kindForChar(c);
    return kind >= 0 && kindIsGem(kind);
}

std::string withoutBreak(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

struct Findings {
    std::vector<LintFinding> list;
    void add(int line, const char* code, const std::string& text, int col = -1, int row = -1) {
        LintFinding f;
        f.line = line;
        f.column = col;
        f.row = row;
        f.code = code;
        f.text = text;
        list.push_back(f);
    }
};

// The raw lines, split at each LF; whether the last one ends with one.
std::vector<std::string> rawLines(const std::string& bytes, bool* lastHadBreak) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < bytes.size()) {
        size_t e = bytes.find('\n', p);
        if (e == std::string::npos) e = bytes.size();
        lines.push_back(bytes.substr(p, e - p));
        p = e + 1;
    }
    *lastHadBreak = bytes.empty() || bytes.back() == '\n';
    return lines;
}

}  // namespace

std::string formatFinding(const LintFinding& f) {
    return f.line > 0 ? "line " + std::to_string(f.line) + ": " + f.text : f.text;
}

std::vector<LintFinding> lintLevelText(const std::string& bytes) {
    Findings out;
    bool lastHadBreak = true;
    const std::vector<std::string> lines = rawLines(bytes, &lastHadBreak);
    if (!lastHadBreak) out.add(0, "no-final-break", "the last line has no line break");
    for (size_t i = 0; i < lines.size(); i++) {
        const int row = i >= 1 && i <= size_t(GRID_ROWS) ? int(i) - 1 : -1;
        if (lines[i].size() > MAX_LINE)
            out.add(int(i) + 1, "long-line", "longer than 78 characters", -1, row);
        if (lines[i].find('\r') != std::string::npos)
            out.add(int(i) + 1, "carriage-return", "carriage return (use LF only)", -1, row);
    }
    if (lines.size() < 1 + GRID_ROWS + 1) {
        out.add(0, "too-short", "too short: needs a title, 15 grid lines and a CRYSTALS line");
        return out.list;
    }

    LevelText t;
    readLevelText(bytes, &t);
    const std::string title = withoutBreak(t.title);
    if (title.empty()) out.add(0, "empty-title", "empty title");
    if (title.size() > MAX_TITLE) out.add(0, "long-title", "title longer than 25 characters");

    int starts = 0, monsters = 0, crystals = 0, seeds = 0, droppers = 0, bursters = 0;
    int secondStart = -1;
    std::set<int> pads;
    for (int r = 0; r < GRID_ROWS; r++) {
        if (t.rowLength[r] < GRID_COLS) {
            out.add(2 + r, "short-row", "grid row shorter than 20 characters", -1, r);
            continue;
        }
        for (int c = 0; c < GRID_COLS; c++) {
            const unsigned char ch = t.grid[r][c];
            if (!knownGridChar(ch)) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "unknown grid character '%c' at %d,%d", ch, c, r);
                out.add(2 + r, "unknown-char", buf, c, r);
            }
            if (ch == 'S' && ++starts == 2) secondStart = r * GRID_COLS + c;
            if (ch >= 'm' && ch <= 'p') monsters++;
            if (isCrystalChar(ch)) crystals++;
            if (ch == 'E') seeds++;
            if (ch == 'o') droppers++;
            if (ch == 'p') bursters++;
            if (ch == 'P') pads.insert(r * GRID_COLS + c);
        }
    }
    if (starts != 1)
        out.add(0, "start-count", "needs exactly one S, found " + std::to_string(starts),
                secondStart < 0 ? -1 : secondStart % GRID_COLS,
                secondStart < 0 ? -1 : secondStart / GRID_COLS);
    if (monsters > MONSTER_START_LIMIT) out.add(0, "too-many-monsters", "more than 31 monsters");

    int decos = 0, crystalTarget = -1;
    bool music = false;
    std::set<int> teleported;
    for (const LevelText::Line& line : t.lines) {
        const std::string l = withoutBreak(line.text);
        const std::string w = firstWordOf(l);
        const int ln =
            1 + int(std::count(bytes.begin(), bytes.begin() + std::min<long>(line.offset, long(bytes.size())),
                               '\n'));
        if (w == "LEVEL" || w == "SCENARIO" || w == "GOTCRYSTALS" || w == "DEMO") {
            out.add(ln, "saved-game-keyword", w + " has no place in a scenario level");
        } else if (w == "MONSTERS") {
            out.add(ln, "monsters-section", "MONSTERS sections belong to saved games");
        } else if (w == "DECO" || w == "DECOXY") {
            int a, b, cell, layer;
            if (std::sscanf(l.c_str() + l.find(w) + w.size(), "%d %d %d %d", &a, &b, &cell, &layer) != 4)
                out.add(ln, "bad-deco", "malformed " + w);
            else if (cell < 0 || cell >= 350) out.add(ln, "deco-cell", "decoration cell outside 0..349");
            decos++;
        } else if (w == "MUSIC") {
            char name[80] = {0};
            if (std::sscanf(l.c_str(), " MUSIC %79s", name) != 1)
                out.add(ln, "music-file", "MUSIC without a file");
            else if (std::strncmp(name, "data/music/", 11) != 0 || std::strstr(name, ".mid") == nullptr)
                out.add(ln, "music-path", "MUSIC must name a data/music/*.mid song");
            music = true;
        } else if (w == "GRAPHIC") {
            int g;
            if (std::sscanf(l.c_str(), " GRAPHIC %d", &g) != 1 || g < 0 || g > 2)
                out.add(ln, "graphic", "GRAPHIC must be 0, 1 or 2");
        } else if (w == "TELEPORT") {
            int c, r, tc, tr;
            if (std::sscanf(l.c_str(), " TELEPORT %d %d %d %d", &c, &r, &tc, &tr) != 4) {
                out.add(ln, "bad-teleport", "malformed TELEPORT");
                continue;
            }
            if (!insideGrid(c, r) || !pads.count(r * GRID_COLS + c))
                out.add(ln, "teleport-pad", "TELEPORT names a cell without a pad");
            else if (!teleported.insert(r * GRID_COLS + c).second)
                out.add(ln, "teleport-twice", "second TELEPORT for the same pad");
            if (!insideGrid(tc, tr) || (tc == 0 && tr == 0))
                out.add(ln, "teleport-target", "teleport target outside the grid");
        } else if (w == "CRYSTALS") {
            if (std::sscanf(l.c_str(), " CRYSTALS %d", &crystalTarget) != 1) {
                crystalTarget = -1;
                out.add(ln, "bad-crystals", "malformed CRYSTALS");
            }
            break;
        }
    }
    if (crystalTarget < 0) {
        out.add(0, "no-crystals", "no CRYSTALS line");
    } else {
        if (t.moreAfterCrystals) out.add(0, "after-crystals", "lines after CRYSTALS are never read");
        int reachable = crystals + seeds + droppers + 9 * bursters;
        if (crystalTarget > reachable)
            out.add(0, "target-unreachable",
                    "crystal target " + std::to_string(crystalTarget) + " above the " +
                        std::to_string(reachable) + " crystals that exist or can be made");
        if (crystalTarget < 1) out.add(0, "target-low", "crystal target must be at least 1");
    }
    if (decos > DECORATION_LIMIT) out.add(0, "too-many-decos", "more than 31 decorations");
    if (decos == 0) out.add(0, "no-decos", "no decorations");
    if (!music) out.add(0, "no-music", "no MUSIC line");
    for (int p : pads)
        if (!teleported.count(p))
            out.add(0, "pad-unlinked",
                    "teleporter at " + std::to_string(p % GRID_COLS) + "," + std::to_string(p / GRID_COLS) +
                        " has no TELEPORT target",
                    p % GRID_COLS, p / GRID_COLS);
    return out.list;
}

std::vector<std::string> lintLevel(const std::string& path) {
    std::vector<std::string> msgs;
    PackedFile f = pfOpenPlain(path.c_str(), "rb");
    if (!f) {
        msgs.push_back("cannot open " + path);
        return msgs;
    }
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    pfClose(f);
    for (const LintFinding& finding : lintLevelText(bytes)) msgs.push_back(formatFinding(finding));
    return msgs;
}
