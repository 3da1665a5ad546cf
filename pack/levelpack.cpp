#include "pack/levelpack.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "pack/entry.h"
#include "pack/listfile.h"
#include "pack/vfile.h"

namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool entryChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// One entry's decoded bytes; false when its blocks cannot be read whole.
bool readWholeEntry(const ArchiveEntry& e, std::string* out) {
    int h = openEntry(&e);
    if (!h) return false;
    out->assign(e.size, '\0');
    size_t got = e.size ? readEntry(&(*out)[0], 1, e.size, h) : 0;
    closeEntry(h);
    return got == e.size;
}

std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

}  // namespace

bool validPackEntryName(const std::string& name) {
    if (name.empty() || name.size() > PACK_ENTRY_NAME_MAX) return false;
    int parts = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || ++parts > 2) return false;
        for (char c : part)
            if (!entryChar(c)) return false;
        start = end + 1;
    }
    return true;
}

bool validPackId(const std::string& id) {
    if (id.empty() || id.size() > PACK_ID_MAX) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    return true;
}

std::string packIdFromTitle(const std::string& title) {
    std::string id;
    for (char c : title) {
        char l = char(std::tolower(static_cast<unsigned char>(c)));
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) id += l;
        else if (!id.empty() && id.back() != '-') id += '-';
        if (id.size() >= PACK_ID_MAX) break;
    }
    while (!id.empty() && id.back() == '-') id.pop_back();
    return id.empty() ? "pack" : id;
}

bool validPackText(const std::string& text, size_t max) {
    if (text.size() > max) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::string packEntryPath(const std::string& id, const std::string& entry) {
    return std::string(MEMORY_FILE_PREFIX) + id + "/" + entry;
}

std::string packSolutionEntry(const std::string& levelEntry) {
    std::string name = levelEntry;
    size_t slash = name.find('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return "solutions/" + name + ".keys";
}

int parseManifest(const std::string& text, PackManifest* out, std::string* why) {
    *out = PackManifest();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        n++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t sp = line.find(' ');
        std::string key = line.substr(0, sp);
        std::string value = sp == std::string::npos ? "" : trimEnd(line.substr(sp + 1));
        std::string* field = nullptr;
        size_t max = PACK_TEXT_MAX;
        if (key == "ID") field = &out->id;
        else if (key == "TITLE") field = &out->title;
        else if (key == "AUTHOR") field = &out->author;
        else if (key == "VERSION") field = &out->version;
        else if (key == "GAME") field = &out->gameVersion;
        else if (key == "DESCRIPTION") {
            field = &out->description;
            max = PACK_DESCRIPTION_MAX;
        } else {
            continue;  // a later version's line
        }
        if (!seen.insert(key).second) {
            *why = "the manifest names " + key + " twice";
            return 1;
        }
        if (!validPackText(value, max)) {
            *why = "manifest line " + std::to_string(n) + ": " + key + " must be at most " +
                   std::to_string(max) + " plain characters";
            return 1;
        }
        *field = value;
    }
    if (out->title.empty()) {
        *why = "the manifest has no TITLE";
        return 1;
    }
    if (out->id.empty()) out->id = packIdFromTitle(out->title);
    if (!validPackId(out->id)) {
        *why = "the manifest's ID must be 1 to 32 of a-z, 0-9, - and _";
        return 1;
    }
    return 0;
}

std::string formatManifest(const PackManifest& m) {
    std::string s = "ID " + m.id + "\nTITLE " + m.title + "\n";
    if (!m.author.empty()) s += "AUTHOR " + m.author + "\n";
    if (!m.version.empty()) s += "VERSION " + m.version + "\n";
    if (!m.description.empty()) s += "DESCRIPTION " + m.description + "\n";
    s += "GAME " + (m.gameVersion.empty() ? std::string(PACK_GAME_VERSION) : m.gameVersion) + "\n";
    return s;
}

std::vector<std::string> listPaths(const std::string& text, std::vector<std::string>* errors) {
    std::vector<std::string> paths;
    const ListText list = parseListText(text);
    for (size_t i = 0; i < list.lines.size(); i++) {
        const ListLine& l = list.lines[i];
        if (l.entry) {
            paths.push_back(l.path);
        } else if (!l.afterEnd && int(i) != list.endLine &&
                   l.text.find_first_not_of(" \t\r") != std::string::npos && errors) {
            errors->push_back("list line " + std::to_string(i + 1) + " is not \"check path\"");
        }
    }
    return paths;
}

int readLevelPack(const char* path, LevelPack* out, std::string* why) {
    *out = LevelPack();
    out->file = path ? path : "";
    uint64_t size = 0;
    FILE* fp = openRegularFile(path, "rb", &size);
    if (!fp) {
        *why = "unreadable";
        return 1;
    }
    if (size > PACK_FILE_LIMIT) {
        std::fclose(fp);
        *why = "larger than 16 MiB";
        return 1;
    }
    ArchiveEntry* entries = nullptr;
    uint32_t count = 0;
    if (readArchiveDirectory(fp, 0, &entries, &count) != 0) {
        std::fclose(fp);
        *why = "not a pack (no archive directory)";
        return 1;
    }
    std::map<std::string, std::string> files;  // entry name -> bytes
    std::set<std::string> folded;
    uint64_t total = 0;
    int rc = 0;
    if (count > uint32_t(PACK_ENTRY_LIMIT)) {
        *why = "more than " + std::to_string(PACK_ENTRY_LIMIT) + " entries";
        rc = 1;
    }
    for (uint32_t i = 0; rc == 0 && i < count; ++i) {
        std::string name = entries[i].name;
        for (char& c : name)
            if (c == '\\') c = '/';
        if (!validPackEntryName(name)) {
            *why = "unsafe entry name \"" +
                   std::string(name.size() > 40 ? name.substr(0, 40) + "..." : name) + "\"";
            for (char& c : *why)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
            rc = 1;
        } else if (!folded.insert(lowerAscii(name)).second) {
            *why = "entry " + name + " is stored twice";
            rc = 1;
        } else if ((total += entries[i].size) > PACK_DATA_LIMIT) {
            *why = "more than 16 MiB of data";
            rc = 1;
        } else if (!readWholeEntry(entries[i], &files[name])) {
            *why = "entry " + name + " is damaged";
            rc = 1;
        }
    }
    freeArchiveEntries(entries, count);
    std::fclose(fp);
    if (rc != 0) return rc;

    auto manifest = files.find(PACK_MANIFEST);
    auto list = files.find(PACK_LIST);
    if (manifest == files.end() || list == files.end()) {
        *why = "not a pack (no manifest.txt or levels.txt)";
        return 1;
    }
    if (parseManifest(manifest->second, &out->manifest, why) != 0) return 1;
    std::vector<std::string> errors;
    std::vector<std::string> paths = listPaths(list->second, &errors);
    if (paths.size() > size_t(PACK_LEVEL_LIMIT)) {
        *why = "more than " + std::to_string(PACK_LEVEL_LIMIT) + " levels";
        return 1;
    }
    for (const std::string& e : errors) out->notes.push_back(e + ": skipped");
    std::set<std::string> listed;
    for (const std::string& p : paths) {
        if (!validPackEntryName(p)) {
            std::string shown = validPackText(p, 40) ? p : "a path of odd characters";
            out->notes.push_back("the list names " + shown + ", not a name inside a pack: skipped");
            continue;
        }
        auto level = files.find(p);
        if (level == files.end()) {
            out->notes.push_back("the list names " + p + ", which the pack does not hold: skipped");
            continue;
        }
        if (!listed.insert(lowerAscii(p)).second) {
            out->notes.push_back("the list names " + p + " twice: listed once");
            continue;
        }
        PackLevel l;
        l.entry = p;
        l.text = level->second;
        auto sol = files.find(packSolutionEntry(p));
        if (sol != files.end()) l.solution = sol->second;
        out->levels.push_back(std::move(l));
    }
    if (out->levels.empty()) {
        *why = "no level";
        return 1;
    }
    return 0;
}

void publishLevelPack(const LevelPack& pack) {
    withdrawLevelPack(pack.manifest.id);
    for (const PackLevel& l : pack.levels) {
        pfAddMemoryFile(packEntryPath(pack.manifest.id, l.entry), l.text);
        if (!l.solution.empty())
            pfAddMemoryFile(packEntryPath(pack.manifest.id, packSolutionEntry(l.entry)), l.solution);
    }
}

void withdrawLevelPack(const std::string& id) { pfDropMemoryFiles(packEntryPath(id, "")); }

std::string tapePathFor(const char* levelPath) {
    std::string p = levelPath ? levelPath : "";
    if (p.compare(0, 5, "data/") == 0) p = p.substr(5);
    if (p.compare(0, 6, "level/") == 0) p = p.substr(6);
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".dat") == 0) p.resize(p.size() - 4);
    std::string name;
    for (char c : p) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '.';
        name += plain ? c : '-';
    }
    while (!name.empty() && name[0] == '.') name.erase(0, 1);
    if (name.empty()) return "";
    return std::string(TAPES_DIR) + "/" + name + ".keys";
}
