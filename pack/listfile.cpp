#include "pack/listfile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "pack/places.h"
#include "pack/playerfiles.h"
#include "pack/vfile.h"

namespace {

// The line as the game's reader sees it: a CR before the line end dropped,
// and nothing after a NUL byte.
std::string readerView(const std::string& text) {
    std::string s(text.c_str());
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

bool isEndLine(const std::string& view) {
    char word[80];
    return std::sscanf(view.c_str(), "%79s", word) == 1 && std::strcmp(word, "END") == 0;
}

void classify(ListText* list) {
    list->hasEnd = false;
    list->endLine = -1;
    for (size_t i = 0; i < list->lines.size(); ++i) {
        ListLine& l = list->lines[i];
        l.entry = false;
        l.longPath = false;
        l.afterEnd = list->hasEnd;
        l.check = 0;
        l.path.clear();
        if (list->hasEnd) continue;
        const std::string view = readerView(l.text);
        if (isEndLine(view)) {
            list->hasEnd = true;
            list->endLine = int(i);
            continue;
        }
        l.entry = parseListEntry(view, &l.check, &l.path);
        l.longPath = !l.entry && l.path.size() > LIST_PATH_MAX;
        if (!l.entry) l.path.clear();
    }
}

std::string readAll(PackedFile f) {
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    return bytes;
}

}  // namespace

bool parseListEntry(const std::string& line, int32_t* check, std::string* path) {
    const char* s = line.c_str();
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || (*end != ' ' && *end != '\t')) return false;
    // A number beyond 32 bits can match no check value: the level is open.
    *check = (errno || v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int32_t>(v);
    // The path is the next word; one longer than the game keeps is no entry.
    const char* p = end;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    const char* q = p;
    while (*q && !std::isspace(static_cast<unsigned char>(*q))) ++q;
    if (q == p) return false;
    if (size_t(q - p) > LIST_PATH_MAX) {
        path->assign(p, size_t(q - p));
        return false;
    }
    path->assign(p, size_t(q - p));
    return true;
}

ListText parseListText(const std::string& bytes) {
    ListText list;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t nl = bytes.find('\n', at);
        if (nl == std::string::npos) nl = bytes.size();
        ListLine l;
        l.text = bytes.substr(at, nl - at);
        list.lines.push_back(std::move(l));
        at = nl + 1;
    }
    classify(&list);
    return list;
}

std::string formatListText(const ListText& list) {
    std::string out;
    for (const ListLine& l : list.lines) {
        out += l.text;
        out += '\n';
    }
    return out;
}

void setListMark(ListText* list, size_t i, int32_t check) {
    ListLine& l = list->lines[i];
    const std::string& t = l.text;
    size_t lead = 0;
    while (lead < t.size() && std::isspace(static_cast<unsigned char>(t[lead]))) ++lead;
    size_t num = lead;
    if (num < t.size() && (t[num] == '-' || t[num] == '+')) ++num;
    while (num < t.size() && t[num] >= '0' && t[num] <= '9') ++num;
    l.text = t.substr(0, lead) + std::to_string(check) + t.substr(num);
    l.check = check;
}

void appendListEntry(ListText* list, const std::string& line) {
    ListLine l;
    l.text = line;
    size_t at = list->hasEnd ? size_t(list->endLine) : list->lines.size();
    list->lines.insert(list->lines.begin() + long(at), l);
    classify(list);
}

int readListFile(const char* path, ListText* out) {
    *out = ListText();
    PackedFile f = pfOpenPlain(path, "r");
    if (!f) {
        struct stat st;
        if (lstat(playerPlace(path).c_str(), &st) != 0 && errno == ENOENT) return 1;
        std::printf("%s cannot be read\n", path);
        return -1;
    }
    *out = parseListText(readAll(f));
    pfClose(f);
    return 0;
}

int rewriteListFile(const char* path, const std::function<bool(ListText&, bool)>& change,
                    std::string* error) {
    bool refused = false;
    int r = rewritePlayerFile(path, [&](PackedFile current, PackedFile out) {
        ListText list;
        if (current) list = parseListText(readAll(current));
        if (!change(list, current != nullptr)) return false;
        const std::string bytes = formatListText(list);
        if (pfWrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) refused = true;
        return !refused;
    });
    if (r >= 0) return 0;
    if (error) *error = "cannot write " + std::string(path);
    return -1;
}

bool mergeListMarks(ListText* disk, const std::vector<ListMark>& mine) {
    bool changed = false;
    std::map<std::string, std::vector<size_t>> ours;
    for (size_t i = 0; i < mine.size(); ++i) ours[mine[i].path].push_back(i);
    std::map<std::string, size_t> seen;
    bool anyEntry = false;
    for (size_t i = 0; i < disk->lines.size(); ++i) {
        const ListLine& l = disk->lines[i];
        if (!l.entry) continue;
        anyEntry = true;
        size_t k = seen[l.path]++;
        auto it = ours.find(l.path);
        if (it == ours.end() || k >= it->second.size()) continue;
        const ListMark& m = mine[it->second[k]];
        // Ours counts only when this copy completed the level; a mark on disk
        // is never taken back.
        if (m.check != 0 && m.check != l.check) {
            setListMark(disk, i, m.check);
            changed = true;
        }
    }
    if (!anyEntry && !mine.empty()) {
        if (!disk->hasEnd) {
            ListLine end;
            end.text = "END";
            disk->lines.push_back(end);
            classify(disk);
        }
        for (const ListMark& m : mine) appendListEntry(disk, std::to_string(m.check) + " " + m.path);
        changed = true;
    }
    return changed;
}

int writeListMarks(const char* path, const std::vector<ListMark>& mine, std::string* error) {
    return rewriteListFile(
        path, [&](ListText& list, bool) { return mergeListMarks(&list, mine); }, error);
}

ListText mergeInstalledText(const ListText& installed, const ListText& player, const ListText* base) {
    bool shipsLevels = false;
    for (const ListLine& l : installed.lines) shipsLevels = shipsLevels || l.entry;
    // A list shipped without levels belongs to the player alone.
    if (!shipsLevels) return player;

    std::set<std::string> now, before;
    for (const ListLine& l : installed.lines)
        if (l.entry) now.insert(l.path);
    if (base)
        for (const ListLine& l : base->lines)
            if (l.entry) before.insert(l.path);

    ListText out;
    for (const ListLine& l : player.lines)
        if (!(l.entry && before.count(l.path) && !now.count(l.path))) out.lines.push_back(l);
    classify(&out);
    const bool hadLines = !out.lines.empty();

    // The n-th installed line of a path pairs with the n-th of the player's.
    auto position = [&](const std::string& path, size_t nth) -> long {
        size_t k = 0;
        for (size_t i = 0; i < out.lines.size(); ++i)
            if (out.lines[i].entry && out.lines[i].path == path && k++ == nth) return long(i);
        return -1;
    };
    std::map<std::string, size_t> seen;
    long last = -1;
    for (const ListLine& l : installed.lines) {
        if (!l.entry) continue;
        size_t nth = seen[l.path]++;
        long at = position(l.path, nth);
        if (at >= 0) {
            // After the player's last line of it, so a level the player
            // lists twice keeps its lines together.
            for (size_t i = size_t(at); i < out.lines.size(); ++i)
                if (out.lines[i].entry && out.lines[i].path == l.path) last = long(i);
            continue;
        }
        long put = last + 1;
        if (last < 0) {
            // Nothing before it is placed yet: before the first installed
            // level the player's copy holds, else where the entries end.
            put = out.hasEnd ? out.endLine : long(out.lines.size());
            for (size_t i = 0; i < out.lines.size(); ++i)
                if (out.lines[i].entry && now.count(out.lines[i].path)) {
                    put = long(i);
                    break;
                }
        }
        ListLine add;
        add.text = l.text;
        out.lines.insert(out.lines.begin() + put, add);
        classify(&out);
        last = put;
    }
    if (!hadLines && !out.hasEnd) {
        ListLine end;
        end.text = "END";
        out.lines.push_back(end);
        classify(&out);
    }
    return out;
}

int mergeInstalledList(const char* installed, const char* player, const char* base, std::string* error) {
    ListText now, before;
    if (readListFile(installed, &now) != 0) {
        if (error) *error = std::string("cannot read ") + installed;
        return -1;
    }
    const bool haveBase = base && *base && readListFile(base, &before) == 0;
    return rewriteListFile(
        player,
        [&](ListText& list, bool exists) {
            const std::string old = exists ? formatListText(list) : std::string();
            list = exists ? mergeInstalledText(now, list, haveBase ? &before : nullptr) : now;
            return !exists || formatListText(list) != old;
        },
        error);
}
