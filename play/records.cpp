#include "play/records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "pack/playerfiles.h"
#include "pack/vfile.h"

RecordTable records;
std::string lastRunText;

// A level path longer than this is not one of ours: the line stays in the
// file as it is, unread.
static const size_t MAX_LEVEL_PATH = 255;

const LevelRecord* RecordTable::find(const char* level) const {
    if (!level) return nullptr;
    auto it = index.find(level);
    return it == index.end() ? nullptr : &records[it->second];
}

int RecordTable::merge(const LevelRecord& r) {
    auto it = index.find(r.level);
    if (it == index.end()) {
        index.emplace(r.level, records.size());
        records.push_back(r);
        return 3;
    }
    LevelRecord& have = records[it->second];
    int better = 0;
    if (r.steps < have.steps) {
        have.steps = r.steps;
        better |= 1;
    }
    if (r.ms < have.ms) {
        have.ms = r.ms;
        better |= 2;
    }
    return better;
}

void RecordTable::clear() {
    records.clear();
    index.clear();
}

static bool parseRecord(const std::string& text, LevelRecord* r) {
    std::string line(text.c_str());  // the reader stops at a NUL byte
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const char* s = line.c_str();
    char* end = nullptr;
    long steps = std::strtol(s, &end, 10);
    if (end == s || *end != ' ') return false;
    const char* p = end;
    long ms = std::strtol(p, &end, 10);
    if (end == p || *end != ' ') return false;
    std::string level(end + 1);
    if (steps < 0 || ms < 0 || steps > INT32_MAX || ms > INT32_MAX || level.empty() ||
        level.size() > MAX_LEVEL_PATH)
        return false;
    r->steps = static_cast<int32_t>(steps);
    r->ms = static_cast<int32_t>(ms);
    r->level = level;
    return true;
}

static std::string readAll(PackedFile f) {
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    return bytes;
}

// Calls `line` for each line of `bytes`, without its line end.
template <class F>
static void eachLine(const std::string& bytes, F line) {
    size_t at = 0;
    while (at < bytes.size()) {
        size_t nl = bytes.find('\n', at);
        if (nl == std::string::npos) nl = bytes.size();
        line(bytes.substr(at, nl - at));
        at = nl + 1;
    }
}

int readRecords(const char* path, RecordTable* out) {
    out->clear();
    // A player's file: the file layer reads it from the plain folder only.
    PackedFile f = pfOpen(path, "r");
    if (!f) return 1;
    const std::string bytes = readAll(f);
    // One allocation for a big file instead of many growing steps.
    const size_t lines = size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    out->records.reserve(lines);
    out->index.reserve(lines);
    eachLine(bytes, [&](const std::string& l) {
        LevelRecord r;
        if (parseRecord(l, &r)) out->merge(r);
    });
    pfClose(f);
    return 0;
}

static std::string recordLine(const LevelRecord& r) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %d ", r.steps, r.ms);
    return buf + r.level;
}

int addRecord(const char* path, const LevelRecord& run, int* written) {
    RecordTable merged;
    int better = 0;
    bool read = false;
    // Under the players' files lock: the file as it is now is the base, so
    // what another program wrote since is kept; each level's line takes the
    // better of each value, lines that are not records stay as they are.
    int r = rewritePlayerFile(path, [&](PackedFile current, PackedFile out) {
        read = true;
        merged = RecordTable();
        const std::string bytes = current ? readAll(current) : std::string();
        eachLine(bytes, [&](const std::string& l) {
            LevelRecord rec;
            if (parseRecord(l, &rec)) merged.merge(rec);
        });
        // What this copy knew may be newer than the file (or the file gone).
        for (const LevelRecord& known : records.records) merged.merge(known);
        better = merged.merge(run);
        std::string text;
        std::unordered_set<std::string> done;
        eachLine(bytes, [&](const std::string& l) {
            LevelRecord rec;
            if (!parseRecord(l, &rec)) {
                text += l + "\n";
                return;
            }
            // A level named twice: its best goes on the first line.
            if (!done.insert(rec.level).second) return;
            const LevelRecord& best = *merged.find(rec.level.c_str());
            text += (best.steps == rec.steps && best.ms == rec.ms ? l : recordLine(best)) + "\n";
        });
        for (const LevelRecord& rec : merged.records)
            if (!done.count(rec.level)) text += recordLine(rec) + "\n";
        return pfWrite(text.data(), 1, text.size(), out) == text.size();
    });
    if (!read) {
        // Not written: the game still shows what it knows.
        merged = records;
        better = merged.merge(run);
    }
    if (r != 0) std::printf("ERROR: I cannot write to %s\n", path);
    if (written) *written = r == 0;
    records = merged;
    return better;
}

std::string shortRecordText(const LevelRecord& r) {
    long seconds = (static_cast<long>(r.ms) + 999) / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %ld:%02ld", r.steps, seconds / 60, seconds % 60);
    return buf;
}
