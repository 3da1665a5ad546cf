#include "play/tapes.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "pack/levelpack.h"
#include "pack/playerfiles.h"
#include "pack/vfile.h"
#include "world/replay.h"

static const size_t MAX_TAPE_BYTES = 1 << 20;

bool readTapeText(const std::string& path, std::string* text) {
    PackedFile f = pfOpenPlain(path.c_str(), "r");
    if (!f) return false;
    text->clear();
    char buf[4096];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0 && text->size() <= MAX_TAPE_BYTES) text->append(buf, n);
    pfClose(f);
    return text->size() <= MAX_TAPE_BYTES;
}

// "# best: <steps> steps <ms> ms" among the first lines.
static bool parseHeader(const std::string& text, LevelRecord* out) {
    size_t at = text.find("# best: ");
    if (at == std::string::npos || at > 512) return false;
    long steps = -1, ms = -1;
    if (std::sscanf(text.c_str() + at, "# best: %ld steps %ld ms", &steps, &ms) != 2) return false;
    if (steps < 0 || ms < 0 || steps > INT32_MAX || ms > INT32_MAX) return false;
    out->steps = int32_t(steps);
    out->ms = int32_t(ms);
    return true;
}

bool readTapeHeader(const std::string& tapePath, LevelRecord* out) {
    std::string text;
    return readTapeText(tapePath, &text) && parseHeader(text, out);
}

long tapeCompletesAt(const char* levelPath, const std::string& script) {
    KeyScript keys;
    std::string error;
    if (parseKeyScript(script.c_str(), &keys, &error) != 0) return -1;
    PlaySession s;
    beginPlay(&s, levelPath);
    PlayResult r = runKeyScript(&s, keys);
    endPlay(&s);
    return r.outcome == PLAY_COMPLETED ? r.step : -1;
}

static bool better(const LevelRecord& a, const LevelRecord& b) {
    return a.steps < b.steps || (a.steps == b.steps && a.ms < b.ms);
}

int offerTape(const char* levelPath, const LevelRecord& run, const std::vector<uint8_t>& keys) {
    const std::string path = tapePathFor(levelPath);
    if (path.empty() || keys.empty()) return -1;
    KeyScript script;
    for (uint8_t k : keys) {
        if (!script.spans.empty() && script.spans.back().keys == k) script.spans.back().steps++;
        else script.spans.push_back({k, 1});
    }
    char head[256];
    std::snprintf(head, sizeof head, "# Gleamdeep tape: my best run of %s\n# best: %d steps %d ms\n",
                  levelPath, run.steps, run.ms);
    const std::string text = head + formatKeyScript(script);
    // What is stored must play back to the end.
    if (tapeCompletesAt(levelPath, text) < 0) {
        std::printf("The run of %s does not replay as a tape; not stored\n", levelPath);
        return -1;
    }
    mkdir(TAPES_DIR, 0755);
    bool stored = false;
    int r = rewritePlayerFile(path.c_str(), [&](PackedFile current, PackedFile out) {
        LevelRecord have;
        std::string old;
        char buf[4096];
        size_t n;
        while (current && (n = pfRead(buf, 1, sizeof buf, current)) > 0 && old.size() <= MAX_TAPE_BYTES)
            old.append(buf, n);
        // A tape another copy of the game stored since may be the better one.
        if (parseHeader(old, &have) && !better(run, have)) return false;
        pfPrintf(out, "%s", text.c_str());
        stored = true;
        return true;
    });
    if (stored && r != 0) {
        std::printf("ERROR: I cannot write to %s\n", path.c_str());
        return -1;
    }
    return stored ? 1 : 0;
}
