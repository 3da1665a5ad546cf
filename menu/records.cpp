#include "menu/records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/playerfiles.h"
#include "pack/vfile.h"

RecordTable records;
std::string lastRunText;

// Far more than every shipped and home-made level together; the rest of a
// damaged or hostile file is ignored.
static const size_t MAX_RECORDS = 5000;
static const size_t MAX_LEVEL_PATH = 255;

const LevelRecord* RecordTable::find(const char* level) const {
    if (!level) return nullptr;
    for (const LevelRecord& r : records)
        if (r.level == level) return &r;
    return nullptr;
}

int RecordTable::merge(const LevelRecord& r) {
    for (LevelRecord& have : records) {
        if (have.level != r.level) continue;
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
    if (records.size() >= MAX_RECORDS) return 0;
    records.push_back(r);
    return 3;
}

static bool parseRecord(const char* line, LevelRecord* r) {
    char* end = nullptr;
    long steps = std::strtol(line, &end, 10);
    if (end == line || *end != ' ') return false;
    const char* p = end;
    long ms = std::strtol(p, &end, 10);
    if (end == p || *end != ' ') return false;
    std::string level(end + 1);
    while (!level.empty() && (level.back() == '\n' || level.back() == '\r')) level.pop_back();
    if (steps < 0 || ms < 0 || steps > INT32_MAX || ms > INT32_MAX || level.empty() ||
        level.size() > MAX_LEVEL_PATH)
        return false;
    r->steps = static_cast<int32_t>(steps);
    r->ms = static_cast<int32_t>(ms);
    r->level = level;
    return true;
}

// Lines of an open records file into `out`.
static void readRecordLines(PackedFile f, RecordTable* out) {
    char line[512];
    while (pfGets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        if (n == sizeof line - 1 && line[n - 1] != '\n') {
            // Over long: drop the rest of it.
            char rest[512];
            while (pfGets(rest, sizeof rest, f)) {
                size_t k = std::strlen(rest);
                if (k > 0 && rest[k - 1] == '\n') break;
            }
            continue;
        }
        LevelRecord r;
        if (parseRecord(line, &r)) out->merge(r);
    }
}

int readRecords(const char* path, RecordTable* out) {
    out->records.clear();
    // A player's file: the file layer reads it from the plain folder only.
    PackedFile f = pfOpen(path, "r");
    if (!f) return 1;
    readRecordLines(f, out);
    pfClose(f);
    return 0;
}

int addRecord(const char* path, const LevelRecord& run, int* written) {
    RecordTable merged;
    int better = 0;
    bool read = false;
    // Under the players' files lock: what another copy of the game wrote
    // since is read afresh and the better of each value kept.
    int r = rewritePlayerFile(path, [&](PackedFile current, PackedFile out) {
        read = true;
        merged = RecordTable();
        if (current) readRecordLines(current, &merged);
        // What this copy knew may be newer than the file (or the file gone).
        for (const LevelRecord& known : records.records) merged.merge(known);
        better = merged.merge(run);
        for (const LevelRecord& rec : merged.records)
            pfPrintf(out, "%d %d %s\n", rec.steps, rec.ms, rec.level.c_str());
        return true;
    });
    if (!read) {
        // Not even a temporary file: the game still shows what it knows.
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
