#include "editor/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/model.h"
#include "pack/vfile.h"
#include "pack/levelpack.h"
#include "tools/gdpack/packcheck.h"
#include "tools/gdpack/writer.h"

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

// "check path" entries up to END, as the game reads them.
bool entryPath(const std::string& line, std::string* path) {
    std::istringstream in(line);
    long check;
    std::string p;
    if (!(in >> check >> p)) return false;
    *path = p;
    return true;
}

bool isEnd(const std::string& line) {
    std::istringstream in(line);
    std::string w;
    in >> w;
    return w == "END";
}

int copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return -1;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (ensureFolderFor(to) != 0) return -1;
    return writeTextFile(to, ss.str(), &err);
}

}  // namespace

std::string scratchFolder() {
    static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir;
}

std::string freeLevelPath() {
    for (int i = 1; i < 1000; i++) {
        char p[64];
        std::snprintf(p, sizeof p, "%s/level%02d.dat", CUSTOM_DIR, i);
        if (!exists(p)) return p;
    }
    return std::string(CUSTOM_DIR) + "/level.dat";
}

int ensureFolderFor(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string d = path.substr(0, at);
        if (!exists(d) && mkdir(d.c_str(), 0755) != 0) return -1;
    }
    return 0;
}

int addToList(const std::string& listPath, const std::string& levelPath, std::string* error) {
    std::vector<std::string> lines = readLines(listPath);
    std::vector<std::string> out;
    bool added = false;
    int entries = 0;
    for (const std::string& l : lines) {
        std::string p;
        if (!added && isEnd(l)) {
            out.push_back("0 " + levelPath);
            added = true;
        } else if (!added && entryPath(l, &p)) {
            if (p == levelPath) return 0;
            entries++;
        }
        out.push_back(l);
    }
    if (!added) {
        out.push_back("0 " + levelPath);
        out.push_back("END");
    }
    // The game reads at most 200 entries.
    if (entries >= 200) {
        *error = "My Levels is full (200 levels): not added";
        return -1;
    }
    std::string text;
    for (const std::string& l : out) text += l + "\n";
    if (ensureFolderFor(listPath) != 0 || writeTextFile(listPath, text, error) != 0) {
        *error = "cannot add the level to " + listPath;
        return -1;
    }
    return 0;
}

std::vector<std::string> listLevels(const std::string& listPath) {
    std::vector<std::string> out;
    for (const std::string& l : readLines(listPath)) {
        if (isEnd(l)) break;
        std::string p;
        if (entryPath(l, &p)) out.push_back(p);
    }
    return out;
}

std::vector<std::string> levelFiles() {
    std::vector<std::string> out = listLevels(CUSTOM_LIST);
    std::vector<std::string> more;
    if (DIR* d = opendir(CUSTOM_DIR)) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dat") == 0) more.push_back(std::string(CUSTOM_DIR) + "/" + n);
        }
        closedir(d);
    }
    std::sort(more.begin(), more.end());
    for (const std::string& m : more)
        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    return out;
}

int extractEntry(const char* name, const std::string& out) {
    PackedFile f = pfOpen(name, "r");
    if (!f) return -1;
    std::string bytes;
    char buf[8192];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    pfClose(f);
    std::string err;
    return writeTextFile(out, bytes, &err);
}

int exportLevels(const std::string& listPath, const std::string& outDir, std::string* message) {
    std::vector<std::string> levels = listLevels(listPath);
    if (levels.empty()) {
        *message = "My Levels is empty: nothing to export";
        return -1;
    }
    std::string list;
    for (const std::string& l : levels) {
        // Only plain relative paths inside data/ are copied; anything else in
        // a list could point outside the export folder.
        if (l.rfind("data/", 0) != 0 || l.find("..") != std::string::npos) {
            *message = "cannot export " + l + ": not a file under data/";
            return -1;
        }
        if (copyFile(l, outDir + "/" + l) != 0) {
            *message = "cannot copy " + l;
            return -1;
        }
        list += "0 " + l + "\n";
    }
    list += "END\n";
    std::string err;
    std::string listOut = outDir + "/" + listPath;
    if (ensureFolderFor(listOut) != 0 || writeTextFile(listOut, list, &err) != 0) {
        *message = err;
        return -1;
    }
    // The same levels as a patch; the list stays a plain file beside it.
    std::vector<PackSource> src;
    if (collectSources(outDir, levels, &src, &err) != 0 || writeArchive(outDir + "/patch.dat", 0, src, &err) != 0) {
        *message = "cannot write patch.dat: " + err;
        return -1;
    }
    *message = outDir + "/ (" + std::to_string(levels.size()) + " levels, patch.dat and " + listPath + ")";
    return 0;
}

std::string keysPathFor(const std::string& level) {
    std::string p = level;
    size_t dot = p.rfind('.');
    if (dot != std::string::npos && p.find('/', dot) == std::string::npos) p.erase(dot);
    return p + ".keys";
}

static bool readWhole(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

int exportLevelPack(const std::string& listPath, const std::string& title, const std::string& author,
                    const std::string& outDir, std::string* message) {
    LevelPack pack;
    pack.manifest.title = title;
    pack.manifest.author = author;
    pack.manifest.id = packIdFromTitle(title);
    std::string why;
    PackManifest check;
    if (parseManifest(formatManifest(pack.manifest), &check, &why) != 0) {
        *message = why;
        return -1;
    }
    pack.manifest = check;
    int skipped = 0, proofs = 0;
    for (const std::string& l : listLevels(listPath)) {
        PackLevel level;
        std::string name = l.substr(l.find_last_of('/') + 1);
        level.entry = "levels/" + name;
        if (!validPackEntryName(level.entry) || !readWhole(l, &level.text) || !checkPackLevel(level.text, "").ok()) {
            skipped++;
            continue;
        }
        // A proof only travels when it completes the level as it is now.
        for (const std::string& proof : {keysPathFor(l), tapePathFor(l.c_str())}) {
            std::string keys;
            if (!proof.empty() && readWhole(proof, &keys) && checkPackLevel(level.text, keys).ok()) {
                level.solution = keys;
                proofs++;
                break;
            }
        }
        pack.levels.push_back(level);
    }
    if (pack.levels.empty()) {
        *message = "no level of My Levels passes the lint: nothing exported";
        return -1;
    }
    if (int(pack.levels.size()) > PACK_LEVEL_LIMIT) pack.levels.resize(size_t(PACK_LEVEL_LIMIT));
    mkdir(outDir.c_str(), 0755);
    const std::string temp = outDir + "/." + pack.manifest.id + "." + std::to_string(getpid()) + ".gdpack";
    if (writeLevelPack(temp, pack, &why) != 0) {
        *message = "cannot write the pack: " + why;
        return -1;
    }
    // A hard link never replaces a file: another name is tried instead.
    std::string out;
    for (int n = 1; n < 1000 && out.empty(); n++) {
        std::string name = outDir + "/" + pack.manifest.id + (n > 1 ? "-" + std::to_string(n) : "") + ".gdpack";
        if (link(temp.c_str(), name.c_str()) == 0) out = name;
        else if (errno != EEXIST) break;
    }
    unlink(temp.c_str());
    if (out.empty()) {
        *message = "cannot name the pack in " + outDir;
        return -1;
    }
    *message = out + " (" + std::to_string(pack.levels.size()) + " levels, " + std::to_string(proofs) +
               " with a proof" + (skipped ? ", " + std::to_string(skipped) + " left out: they fail the lint" : "") + ")";
    return 0;
}
