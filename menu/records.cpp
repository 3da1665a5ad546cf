#include "menu/records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

int readRecords(const char* path, RecordTable* out) {
    out->records.clear();
    // Never from an archive: these are the player's results.
    FILE* f = std::fopen(path, "r");
    if (!f) return 1;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        if (n == sizeof line - 1 && line[n - 1] != '\n') {
            // Over long: drop the rest of it.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        LevelRecord r;
        if (parseRecord(line, &r)) out->merge(r);
    }
    std::fclose(f);
    return 0;
}

static int writeRecords(const char* path, const RecordTable& t) {
    PackedFile f = pfCreate(path);
    if (!f) return -1;
    for (const LevelRecord& r : t.records) pfPrintf(f, "%d %d %s\n", r.steps, r.ms, r.level.c_str());
    return pfCommit(f);
}

int addRecord(const char* path, const LevelRecord& run, int* written) {
    RecordTable disk;
    readRecords(path, &disk);
    // What this copy of the game knew may be newer than the file (or the
    // file may be gone): keep the better of both.
    for (const LevelRecord& r : records.records) disk.merge(r);
    int better = disk.merge(run);
    int ok = writeRecords(path, disk) == 0;
    if (!ok) std::printf("ERROR: I cannot write to %s\n", path);
    if (written) *written = ok;
    records = disk;
    return better;
}

std::string shortRecordText(const LevelRecord& r) {
    long seconds = (static_cast<long>(r.ms) + 999) / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %ld:%02ld", r.steps, seconds / 60, seconds % 60);
    return buf;
}
