// records.txt: any bytes read as records, a run added: every line that is no
// record stays byte for byte, every level keeps its best (or better), the run
// is stored, and what is written reads back as what the game shows.
#include <string>
#include <vector>

#include "play/records.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("records");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("records.txt", data, size);
    RecordTable before;
    const bool read = readRecords("records.txt", &before) == 0;
    records = before;
    LevelRecord run;
    run.level = "data/level/fuzz.dat";
    run.steps = 7;
    run.ms = 700;
    int written = 0;
    addRecord("records.txt", run, &written);
    if (!read) {
        // Refused (too large): the file is never replaced.
        if (written ||
            fuzz::readBytes("records.txt") != std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
        return 0;
    }
    if (!written) std::abort();
    RecordTable after;
    if (readRecords("records.txt", &after) != 0) std::abort();
    for (const LevelRecord& r : before.records) {
        const LevelRecord* a = after.find(r.level.c_str());
        if (!a || a->steps > r.steps || a->ms > r.ms) std::abort();
    }
    const LevelRecord* mine = after.find(run.level.c_str());
    if (!mine || mine->steps > run.steps || mine->ms > run.ms) std::abort();
    // What the game shows is what the file now says.
    for (const LevelRecord& r : records.records) {
        const LevelRecord* a = after.find(r.level.c_str());
        if (!a || a->steps != r.steps || a->ms != r.ms) std::abort();
    }
    if (after.records.size() != records.records.size()) std::abort();
    // Lines that are no records are all still there, in order.
    const std::string in(reinterpret_cast<const char*>(data), size), out = fuzz::readBytes("records.txt");
    size_t at = 0, from = 0;
    while (from < in.size()) {
        size_t nl = in.find('\n', from);
        if (nl == std::string::npos) nl = in.size();
        std::string line = in.substr(from, nl - from);
        from = nl + 1;
        RecordTable one;
        fuzz::writeFile("one.txt", reinterpret_cast<const uint8_t*>(line.data()), line.size());
        readRecords("one.txt", &one);
        if (!one.records.empty()) continue;
        size_t found = out.find(line + "\n", at);
        if (found == std::string::npos) std::abort();
        at = found + line.size() + 1;
    }
    return 0;
}
