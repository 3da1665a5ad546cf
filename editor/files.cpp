#include "editor/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/check.h"
#include "editor/model.h"
#include "pack/listfile.h"
#include "pack/playerfiles.h"
#include "pack/vfile.h"
#include "pack/levelpack.h"
#include "tools/gdpack/packcheck.h"
#include "tools/gdpack/writer.h"

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

}  // namespace

// A file of the game folder to copy out: a relative path without "..",
// every folder on the way a real folder and the file itself a regular one
// (never a link, FIFO or device), read through the game's file layer.
int readFileInside(const std::string& rel, std::string* bytes, std::string* error) {
    if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos) {
        *error = rel + " is not a file inside the game folder";
        return -1;
    }
    for (size_t at = 0; at != std::string::npos;) {
        size_t slash = rel.find('/', at);
        std::string part = rel.substr(0, slash);
        struct stat st;
        if (lstat(part.c_str(), &st) != 0) {
            *error = "cannot read " + rel;
            return -1;
        }
        bool last = slash == std::string::npos;
        if (S_ISLNK(st.st_mode) || (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode))) {
            *error = rel + (S_ISLNK(st.st_mode) ? " goes through a link" : " is not a plain file");
            return -1;
        }
        at = last ? std::string::npos : slash + 1;
    }
    return readTextFile(rel, bytes, error);
}

namespace {

// Removes a folder this process made, with everything in it; never follows
// a link inside it.
void removeTree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string p = dir + "/" + n;
            struct stat st;
            if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(p);
            else unlink(p.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

}  // namespace

// Writes `bytes` to a new file `path` inside a folder of ours: created, never
// opened through a link or over an existing file.
int writeNewFile(const std::string& path, const std::string& bytes) {
    if (ensureFolderFor(path) != 0) return -1;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) break;
        done += size_t(w);
    }
    bool ok = done == bytes.size() && fsync(fd) == 0;
    return close(fd) == 0 && ok ? 0 : -1;
}

void removeFolder(const std::string& dir) { removeTree(dir); }

namespace {

// "<prefix><pid><rest>" -> the pid, or 0.
long pidAfter(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t at = prefix.size(), end = at;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) end++;
    if (end == at || end - at > 9) return 0;
    return std::strtol(name.c_str() + at, nullptr, 10);
}

bool processGone(long pid) {
    return pid > 0 && pid != long(getpid()) && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Entries of `folder` whose name holds the number of a process that is no
// longer running, at `prefix` (or before `suffix`): ours, so they go. Only
// what this user owns; a link is removed, never followed.
void removeStale(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        long pid = 0;
        if (!prefix.empty()) {
            pid = pidAfter(n, prefix);
        } else if (n.size() > suffix.size() &&
                   n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
            // "<name>.<pid><suffix>"
            std::string head = n.substr(0, n.size() - suffix.size());
            size_t dot = head.rfind('.');
            if (dot != std::string::npos) pid = pidAfter(head, head.substr(0, dot + 1));
        }
        if (!processGone(pid)) continue;
        std::string p = folder + "/" + n;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || st.st_uid != geteuid()) continue;
        if (S_ISDIR(st.st_mode)) removeTree(p);
        else unlink(p.c_str());
    }
    closedir(d);
}

}  // namespace

void removeStaleEditorFiles(const std::string& levelPath) {
    removeStale(scratchFolder(), "gd-editor-", "");
    removeStale("/tmp", "gd-editor-", "");
    removeStale("/tmp", "gd-editor-solve-", "");
    removeStale(".", "export.part-", "");
    std::string dir =
        levelPath.find('/') == std::string::npos ? "." : levelPath.substr(0, levelPath.rfind('/'));
    for (const std::string& f : {std::string(CUSTOM_DIR), dir}) removeStale(f, "", ".part");
    removeStalePlayerTemps();
    removeStaleTemps(CUSTOM_DIR);
    if (dir != CUSTOM_DIR) removeStaleTemps(dir.c_str());
}

int keepRecovery(const std::string& levelPath, const std::string& text) {
    std::string err;
    if (ensureFolderFor(RECOVERY_PATH) != 0) return -1;
    return writeTextFile(RECOVERY_PATH, "PATH " + levelPath + "\n" + text, &err);
}

int readRecovery(std::string* levelPath, std::string* text) {
    std::string all, err;
    if (readTextFile(RECOVERY_PATH, &all, &err) != 0 || all.compare(0, 5, "PATH ") != 0) return -1;
    size_t nl = all.find('\n');
    if (nl == std::string::npos) return -1;
    *levelPath = all.substr(5, nl - 5);
    *text = all.substr(nl + 1);
    return 0;
}

void dropRecovery() { unlink(RECOVERY_PATH); }

std::string scratchFolder() {
    // Tested once, on the first call, so the answer stays the same for the whole run.
    static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir;
}

std::string freeLevelPath() {
    // %02d pads but does not cut: 7 gives level07.dat, 123 gives level123.dat. Nothing is created
    // here, so repeated calls return the same name until a file exists there.
    for (int i = 1; i < 1000; i++) {
        char p[64];
        std::snprintf(p, sizeof p, "%s/level%02d.dat", CUSTOM_DIR, i);
        if (!exists(p)) return p;
    }
    return std::string(CUSTOM_DIR) + "/level.dat";
}

int ensureFolderFor(const std::string& path) {
    // Starting at 1 skips the leading slash of an absolute path. "data/custom/level01.dat" makes
    // data, then data/custom; the file name has no slash after it and is left alone.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string d = path.substr(0, at);
        if (!exists(d) && mkdir(d.c_str(), 0755) != 0) return -1;
    }
    return 0;
}

int addToList(const std::string& listPath, const std::string& levelPath, std::string* error) {
    if (ensureFolderFor(listPath) != 0) {
        *error = "cannot add the level to " + listPath;
        return -1;
    }
    bool full = false;
    // The list as it is on disk now, under the lock the game takes too: its
    // entries, marks and notes stay; only the new entry goes in.
    int r = rewriteListFile(listPath.c_str(), [&](ListText& list, bool exists) {
        int entries = 0;
        for (const ListLine& l : list.lines) {
            if (!l.entry) continue;
            if (l.path == levelPath) return false;
            entries++;
        }
        // The game shows at most 200 entries.
        if (entries >= LIST_ENTRIES_SHOWN) {
            full = true;
            return false;
        }
        if (!exists || !list.hasEnd) {
            ListLine end;
            end.text = "END";
            if (!list.hasEnd) list.lines.push_back(end);
            list = parseListText(formatListText(list));
        }
        appendListEntry(&list, "0 " + levelPath);
        return true;
    });
    if (full) {
        *error = "My Levels is full (200 levels): not added";
        return -1;
    }
    if (r != 0) {
        *error = "cannot add the level to " + listPath;
        return -1;
    }
    return 0;
}

std::vector<std::string> listLevels(const std::string& listPath) {
    std::vector<std::string> out;
    ListText list;
    if (readListFile(listPath.c_str(), &list) != 0) return out;
    for (const ListLine& l : list.lines)
        if (l.entry) out.push_back(l.path);
    return out;
}

std::vector<std::string> levelFiles() {
    std::vector<std::string> out = listLevels(CUSTOM_LIST);
    std::vector<std::string> more;
    if (DIR* d = opendir(CUSTOM_DIR)) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dat") == 0)
                more.push_back(std::string(CUSTOM_DIR) + "/" + n);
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

int writeNewFolder(const std::string& base, const std::function<int(const std::string&, std::string*)>& fill,
                   std::string* made, std::string* error) {
    std::string tmpl = base + ".part-" + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> t(tmpl.begin(), tmpl.end());
    t.push_back(0);
    if (!mkdtemp(t.data())) {
        *error = "cannot make a folder beside " + base;
        return -1;
    }
    const std::string temp = t.data();
    if (fill(temp, error) != 0) {
        removeTree(temp);
        return -1;
    }
    int fd = open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    // The first free name: base, base-2, base-3, ... A name taken meanwhile
    // (or a link planted there) is never replaced.
    for (int n = 1; n < 1000; n++) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (lstat(name.c_str(), &st) == 0) continue;
        if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            *made = name;
            return 0;
        }
        if (errno != EEXIST) break;
    }
    removeTree(temp);
    *error = "cannot name the folder " + base;
    return -1;
}

int exportLevels(const std::string& listPath, const std::string& outDir, std::string* message) {
    std::vector<std::string> levels = listLevels(listPath);
    if (levels.empty()) {
        *message = "My Levels is empty: nothing to export";
        return -1;
    }
    // Every level read and checked before anything is written.
    std::vector<std::string> texts;
    int notes = 0;
    for (const std::string& l : levels) {
        // Only plain files under data/; anything else in a list could point
        // outside the export folder or at a file that is not a level.
        std::string bytes, err;
        if (l.rfind("data/", 0) != 0 || readFileInside(l, &bytes, &err) != 0) {
            *message = "cannot export " + l + ": " + (err.empty() ? "not a file under data/" : err);
            return -1;
        }
        LevelDoc doc;
        if (parseLevel(bytes, &doc, &err) != 0) {
            *message = "cannot export " + l + ": " + err;
            return -1;
        }
        notes += int(lintDoc(doc).size());
        texts.push_back(bytes);
    }
    std::string made, err;
    int r = writeNewFolder(
        outDir,
        [&](const std::string& dir, std::string* error) {
            std::string list;
            for (size_t i = 0; i < levels.size(); i++) {
                if (writeNewFile(dir + "/" + levels[i], texts[i]) != 0) {
                    *error = "cannot write " + levels[i];
                    return -1;
                }
                list += "0 " + levels[i] + "\n";
            }
            list += "END\n";
            if (writeNewFile(dir + "/" + listPath, list) != 0) {
                *error = "cannot write " + listPath;
                return -1;
            }
            // The same levels as a patch; the list stays a plain file beside it.
            std::vector<PackSource> src;
            std::string e;
            if (collectSources(dir, levels, &src, &e) != 0 ||
                writeArchive(dir + "/patch.dat", 0, src, &e) != 0) {
                *error = "cannot write patch.dat: " + e;
                return -1;
            }
            return 0;
        },
        &made, &err);
    if (r != 0) {
        *message = "export failed: " + err;
        return -1;
    }
    *message = made + "/ (" + std::to_string(levels.size()) + (levels.size() == 1 ? " level" : " levels") +
               ", patch.dat and " + listPath + ")";
    if (notes) *message += "; the lint has " + std::to_string(notes) + " notes on them";
    return 0;
}

std::string keysPathFor(const std::string& level) {
    std::string p = level;
    size_t dot = p.rfind('.');
    if (dot != std::string::npos && p.find('/', dot) == std::string::npos) p.erase(dot);
    return p + ".keys";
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
        std::string err;
        // Only plain files under data/, as the folder export takes them.
        if (!validPackEntryName(level.entry) || l.rfind("data/", 0) != 0 ||
            readFileInside(l, &level.text, &err) != 0 || !checkPackLevel(level.text, "").ok()) {
            skipped++;
            continue;
        }
        // A proof only travels when it completes the level as it is now.
        for (const std::string& proof : {keysPathFor(l), tapePathFor(l.c_str())}) {
            std::string keys;
            if (!proof.empty() && readTextFile(proof, &keys, &err) == 0 &&
                checkPackLevel(level.text, keys).ok()) {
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
    // Only into a real folder: never through a link or over a file.
    mkdir(outDir.c_str(), 0755);
    struct stat st;
    if (lstat(outDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *message = outDir + " is not a folder: nothing exported";
        return -1;
    }
    const std::string temp = outDir + "/." + pack.manifest.id + "." + std::to_string(getpid()) + ".gdpack";
    if (writeLevelPack(temp, pack, &why) != 0) {
        *message = "cannot write the pack: " + why;
        return -1;
    }
    // A hard link never replaces a file: another name is tried instead.
    std::string out;
    for (int n = 1; n < 1000 && out.empty(); n++) {
        std::string name =
            outDir + "/" + pack.manifest.id + (n > 1 ? "-" + std::to_string(n) : "") + ".gdpack";
        if (link(temp.c_str(), name.c_str()) == 0) out = name;
        else if (errno != EEXIST) break;
    }
    unlink(temp.c_str());
    if (out.empty()) {
        *message = "cannot name the pack in " + outDir;
        return -1;
    }
    *message = out + " (" + std::to_string(pack.levels.size()) + " levels, " + std::to_string(proofs) +
               " with a proof" +
               (skipped ? ", " + std::to_string(skipped) + " left out: they fail the lint" : "") + ")";
    return 0;
}
