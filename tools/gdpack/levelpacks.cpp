// gdpack pack and gdpack check: level packs (pack/levelpack.h).
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pack/archive.h"
#include "pack/levelpack.h"
#include "tools/gdpack/levelpacks.h"
#include "tools/gdpack/packcheck.h"
#include "tools/gdpack/writer.h"
#include "core/cellanim.h"
#include "world/replay.h"

namespace {

bool readText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// <root>/data/levels_x.txt names levels relative to <root>.
std::string listRoot(const std::string& list) {
    std::string dir = list.find('/') == std::string::npos ? "." : list.substr(0, list.rfind('/'));
    if (dir == "data") return ".";
    size_t s = dir.rfind('/');
    if (s == std::string::npos) return dir == "." ? ".." : ".";
    return dir.substr(0, s);
}

std::string baseName(const std::string& p) { return p.substr(p.find_last_of('/') + 1); }

std::string stemOf(const std::string& p) {
    std::string b = baseName(p);
    return b.substr(0, b.rfind('.'));
}

// The cell sheet's timings: --cells, the sheet in --game DIR (its archive or
// plain data), or the working folder's.
void useCells(const std::string& cells, const std::string& gameDir) {
    if (!cells.empty()) {
        if (readCellAnimations(cells.c_str()) != 0)
            std::printf("note: cannot read cell sheet %s; timed changes take 0 ms\n", cells.c_str());
        return;
    }
    std::string dir = gameDir.empty() ? "." : gameDir;
    if (exists(dir + "/game.dat")) mountArchive((dir + "/game.dat").c_str(), 0);
    if (readCellAnimations((dir + "/data/cells.txt").c_str()) == 0) return;
    if (readCellAnimations("data/cells.txt") == 0) return;
    std::printf("note: no cell sheet found; timed changes take 0 ms (use --cells or --game)\n");
}

}  // namespace

int cmdPackLevels(const std::vector<std::string>& args) {
    std::string out, solutions;
    std::vector<std::string> lists;
    PackManifest m;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--title" && hasValue) m.title = args[++i];
        else if (a == "--author" && hasValue) m.author = args[++i];
        else if (a == "--version" && hasValue) m.version = args[++i];
        else if (a == "--description" && hasValue) m.description = args[++i];
        else if (a == "--id" && hasValue) m.id = args[++i];
        else if (a == "--solutions" && hasValue) solutions = args[++i];
        else if (a.rfind("--", 0) == 0) return packUsage();
        else if (out.empty()) out = a;
        else lists.push_back(a);
    }
    if (out.empty() || lists.empty()) return packUsage();
    if (m.title.empty()) m.title = stemOf(out);
    if (m.id.empty()) m.id = packIdFromTitle(m.title);
    // The manifest must read back as it is written.
    std::string why;
    PackManifest check;
    if (parseManifest(formatManifest(m), &check, &why) != 0) {
        std::fprintf(stderr, "%s: %s\n", programName, why.c_str());
        return 1;
    }
    LevelPack pack;
    pack.manifest = check;
    std::set<std::string> names;
    int bad = 0;
    for (const std::string& list : lists) {
        std::string text;
        if (!readText(list, &text)) {
            std::fprintf(stderr, "%s: cannot read the list %s\n", programName, list.c_str());
            return 1;
        }
        std::vector<std::string> errors;
        std::string root = listRoot(list);
        for (const std::string& path : listPaths(text, &errors)) {
            PackLevel l;
            l.entry = "levels/" + baseName(path);
            if (!validPackEntryName(l.entry) || !names.insert(l.entry).second) {
                std::fprintf(stderr, "%s: %s: %s\n", programName, path.c_str(),
                             validPackEntryName(l.entry) ? "a second level of that name"
                                                         : "a name a pack cannot hold");
                bad++;
                continue;
            }
            if (!readText(root + "/" + path, &l.text)) {
                std::fprintf(stderr, "%s: cannot read the level %s/%s\n", programName, root.c_str(),
                             path.c_str());
                bad++;
                continue;
            }
            // Only levels that pass the lint travel.
            PackLevelCheck lint = checkPackLevel(l.text, "");
            if (!lint.ok()) {
                std::fprintf(stderr, "%s: %s fails the lint:", programName, path.c_str());
                for (const std::string& p : lint.problems) std::fprintf(stderr, " %s;", p.c_str());
                std::fprintf(stderr, "\n");
                bad++;
                continue;
            }
            std::string keys =
                (solutions.empty() ? root + "/solutions" : solutions) + "/" + stemOf(path) + ".keys";
            readText(keys, &l.solution);
            pack.levels.push_back(std::move(l));
        }
        for (const std::string& e : errors)
            std::fprintf(stderr, "%s: %s: %s\n", programName, list.c_str(), e.c_str());
    }
    if (int(pack.levels.size()) > PACK_LEVEL_LIMIT) {
        std::fprintf(stderr, "%s: a pack holds at most %d levels\n", programName, PACK_LEVEL_LIMIT);
        return 1;
    }
    if (bad || pack.levels.empty()) {
        std::fprintf(stderr, "%s: %s not written\n", programName, out.c_str());
        return 1;
    }
    if (writeLevelPack(out, pack, &why) != 0) {
        std::fprintf(stderr, "%s: %s\n", programName, why.c_str());
        return 1;
    }
    std::printf("%s: %s, %zu levels\n", out.c_str(), pack.manifest.title.c_str(), pack.levels.size());
    return 0;
}

int cmdCheckPack(const std::vector<std::string>& args) {
    std::string cells, gameDir, path;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--cells" && i + 1 < args.size()) cells = args[++i];
        else if (args[i] == "--game" && i + 1 < args.size()) gameDir = args[++i];
        else if (args[i].rfind("--", 0) == 0 || !path.empty()) return packUsage();
        else path = args[i];
    }
    if (path.empty()) return packUsage();
    LevelPack pack;
    std::string why;
    if (readLevelPack(path.c_str(), &pack, &why) != 0) {
        std::printf("%s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    useCells(cells, gameDir);
    const PackManifest& m = pack.manifest;
    std::printf("%s: %s by %s, version %s, made with %s, %zu levels\n", path.c_str(), m.title.c_str(),
                m.author.empty() ? "?" : m.author.c_str(), m.version.empty() ? "?" : m.version.c_str(),
                m.gameVersion.empty() ? "?" : m.gameVersion.c_str(), pack.levels.size());
    for (const std::string& n : pack.notes) std::printf("note: %s\n", n.c_str());
    std::vector<std::string> lines;
    int failed = checkLevelPack(pack, &lines);
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    unmountArchives();
    return failed == 0 ? 0 : 1;
}
