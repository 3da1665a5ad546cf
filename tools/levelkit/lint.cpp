// Lint for scenario levels: the rules an author must respect so that a level
// loads cleanly, fits the screen and can be completed at all.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/levelkit/levelkit.h"
#include "world/kinds.h"
#include "world/level.h"

namespace {

// Checks a level file as plain text, without loading it into the game. lintLevel reads all lines,
// then looks at line format, title, grid and the keyword lines up to CRYSTALS. The order matters,
// because TELEPORT lines are compared with the pads found in the grid, and the crystal target with
// the counts taken there. A fault adds a message and checking goes on; only a file that cannot be
// opened or is too short ends it early.
constexpr int COLS = 20;
constexpr int ROWS = 15;
constexpr size_t MAX_LINE = 78;
constexpr size_t MAX_TITLE = 25;

// A byte without a meaning in the kind table becomes a wall drawn with an
// unrelated picture.
bool isCrystalChar(unsigned char c) {
    const int kind = kindForChar(c);
    return kind >= 0 && kindIsGem(kind);
}

// A blank line gives an empty word, which matches no keyword.
std::string firstWord(const std::string& line) {
    std::istringstream in(line);
    std::string w;
    in >> w;
    return w;
}

std::string where(int lineNo) { return "line " + std::to_string(lineNo) + ": "; }

}  // namespace

std::vector<std::string> lintLevel(const std::string& path) {
    std::vector<std::string> errs;
    // Binary mode keeps carriage returns in the lines on platforms that would translate them, so
    // the test for '\r' can find them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errs.push_back("cannot open " + path);
        return errs;
    }
    std::vector<std::string> lines;
    std::string line;
    // Starts as true so that an empty file is reported only as too short.
    bool lastHadBreak = true;
    while (std::getline(in, line)) {
        lines.push_back(line);
        // getline reaches the end of the file only when no line break came first, so after the
        // loop this is false just when the last line lacks one.
        lastHadBreak = !in.eof();
    }
    if (!lastHadBreak) errs.push_back("the last line has no line break");
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].size() > MAX_LINE)
            errs.push_back(where(int(i) + 1) + "longer than 78 characters");
        if (lines[i].find('\r') != std::string::npos)
            errs.push_back(where(int(i) + 1) + "carriage return (use LF only)");
    }
    // At least 1 + 15 + 1 = 17 lines. The return also protects lines[0] and the grid rows, which
    // are read below without further tests.
    if (lines.size() < 1 + ROWS + 1) {
        errs.push_back("too short: needs a title, 15 grid lines and a CRYSTALS line");
        return errs;
    }

    const std::string& title = lines[0];
    if (title.empty()) errs.push_back("empty title");
    if (title.size() > MAX_TITLE) errs.push_back("title longer than 25 characters");

    int starts = 0, monsters = 0, crystals = 0, seeds = 0, droppers = 0, bursters = 0;
    // A pad is stored as row * 20 + column, so the pad at column 3, row 2 is 43.
    std::set<int> pads;
    for (int r = 0; r < ROWS; r++) {
        const std::string& g = lines[1 + r];
        // A short row is skipped whole and nothing in it is counted, so an S in it also leads to
        // the message about the start. In a longer row the characters after the 20th are ignored.
        if (g.size() < size_t(COLS)) {
            errs.push_back(where(2 + r) + "grid row shorter than 20 characters");
            continue;
        }
        for (int c = 0; c < COLS; c++) {
            // Unsigned, so that bytes above 127 do not turn negative.
            unsigned char ch = g[c];
            if (!knownGridChar(ch)) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "unknown grid character '%c' at %d,%d", ch, c, r);
                errs.push_back(where(2 + r) + buf);
            }
            if (ch == 'S') starts++;
            if (std::strchr("mnop", ch)) monsters++;
            if (isCrystalChar(ch)) crystals++;
            if (ch == 'E') seeds++;
            if (ch == 'o') droppers++;
            if (ch == 'p') bursters++;
            if (ch == 'P') pads.insert(r * COLS + c);
        }
    }
    if (starts != 1) errs.push_back("needs exactly one S, found " + std::to_string(starts));
    if (monsters > 31) errs.push_back("more than 31 monsters");

    int decos = 0, crystalTarget = -1;
    bool music = false;
    std::set<int> teleported;
    // Index 16, the first line after the title and the grid. i is declared outside the loop
    // because the check for lines after CRYSTALS needs it.
    size_t i = 1 + ROWS;
    for (; i < lines.size(); i++) {
        const std::string& l = lines[i];
        std::string w = firstWord(l);
        int ln = int(i) + 1;
        // The chain has no final else: a line that starts with an unknown word passes without a
        // message.
        if (w == "LEVEL" || w == "SCENARIO" || w == "GOTCRYSTALS" || w == "DEMO") {
            errs.push_back(where(ln) + w + " has no place in a scenario level");
        } else if (w == "MONSTERS") {
            errs.push_back(where(ln) + "MONSTERS sections belong to saved games");
        } else if (w == "DECO" || w == "DECOXY") {
            int a, b, cell, layer;
            // Reading starts after the keyword, so DECO and DECOXY share one format. Of the four
            // numbers only the cell is checked for its range.
            if (std::sscanf(l.c_str() + w.size(), "%d %d %d %d", &a, &b, &cell, &layer) != 4)
                errs.push_back(where(ln) + "malformed " + w);
            else if (cell < 0 || cell >= 350)
                errs.push_back(where(ln) + "decoration cell outside 0..349");
            // Malformed lines count too, so a single bad line does not also bring up "no
            // decorations".
            decos++;
        } else if (w == "MUSIC") {
            char name[80] = {0};
            // 79 characters and the terminator fill the buffer of 80, and a longer name is cut.
            // The 11 below is the length of "data/music/".
            if (std::sscanf(l.c_str(), "MUSIC %79s", name) != 1)
                errs.push_back(where(ln) + "MUSIC without a file");
            else if (std::strncmp(name, "data/music/", 11) != 0 ||
                     std::strstr(name, ".mid") == nullptr)
                errs.push_back(where(ln) + "MUSIC must name a data/music/*.mid song");
            music = true;
        } else if (w == "GRAPHIC") {
            int g;
            // g is compared only after sscanf has stored it; the order of the conditions ensures
            // that.
            if (std::sscanf(l.c_str(), "GRAPHIC %d", &g) != 1 || g < 0 || g > 2)
                errs.push_back(where(ln) + "GRAPHIC must be 0, 1 or 2");
        } else if (w == "TELEPORT") {
            int c, r, tc, tr;
            if (std::sscanf(l.c_str(), "TELEPORT %d %d %d %d", &c, &r, &tc, &tr) != 4) {
                errs.push_back(where(ln) + "malformed TELEPORT");
                // The numbers may be unset here, so the checks below are skipped. The pad stays
                // without a target and is reported again at the end.
                continue;
            }
            // The insert runs only when the cell really is a pad, so teleported holds nothing but
            // pads. Its second value is false when the pad was there already.
            if (c < 0 || c >= COLS || r < 0 || r >= ROWS || !pads.count(r * COLS + c))
                errs.push_back(where(ln) + "TELEPORT names a cell without a pad");
            else if (!teleported.insert(r * COLS + c).second)
                errs.push_back(where(ln) + "second TELEPORT for the same pad");
            // Tested even when the pad was wrong. The target 0,0 is refused as well, although it
            // lies within the ranges.
            if (tc < 0 || tc >= COLS || tr < 0 || tr >= ROWS || (tc == 0 && tr == 0))
                errs.push_back(where(ln) + "teleport target outside the grid");
        } else if (w == "CRYSTALS") {
            // A failed read leaves the target at -1, so "no CRYSTALS line" is reported too.
            if (std::sscanf(l.c_str(), "CRYSTALS %d", &crystalTarget) != 1)
                errs.push_back(where(ln) + "malformed CRYSTALS");
            // Leaves i on the CRYSTALS line.
            break;
        }
    }
    if (crystalTarget < 0) {
        errs.push_back("no CRYSTALS line");
    } else {
        if (i + 1 < lines.size()) errs.push_back("lines after CRYSTALS are never read");
        // An upper bound: a seed or dropper counts for one crystal, a burster for nine. With 4
        // crystals, 1 seed, 2 droppers and 1 burster it is 4 + 1 + 2 + 9 = 16, so a target of 17
        // is reported. Whether the player can get them all is not tested.
        int reachable = crystals + seeds + droppers + 9 * bursters;
        if (crystalTarget > reachable)
            errs.push_back("crystal target " + std::to_string(crystalTarget) + " above the " +
                           std::to_string(reachable) + " crystals that exist or can be made");
        if (crystalTarget < 1) errs.push_back("crystal target must be at least 1");
    }
    if (decos > 31) errs.push_back("more than 31 decorations");
    if (decos == 0) errs.push_back("no decorations");
    if (!music) errs.push_back("no MUSIC line");
    // Turns the stored number back into column and row: 43 gives 43 % 20 = 3 and 43 / 20 = 2. The
    // set is sorted, so pads are reported row by row.
    for (int p : pads)
        if (!teleported.count(p))
            errs.push_back("teleporter at " + std::to_string(p % COLS) + "," +
                           std::to_string(p / COLS) + " has no TELEPORT target");
    return errs;
}
