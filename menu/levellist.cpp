#include "menu/levellist.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/playerfiles.h"
#include "pack/vfile.h"

LevelList levelList;

static void copyText(char* dst, const char* src) {
    std::snprintf(dst, LEVEL_TEXT_SIZE, "%s", src);
}

int32_t levelCheckValue(const char* title) {
    // Three characters as signed bytes; the end of a short title counts as 0.
    int32_t c[3] = {0, 0, 0};
    for (int i = 0; i < 3 && title && title[i]; ++i) c[i] = static_cast<int8_t>(title[i]);
    int32_t mix = (c[0] + 128) * 65599 + (c[1] + 128) * 257 + (c[2] + 128) * 17;
    return 1 + mix % 1000003;
}

// "check path ..." -> 1 with both taken, 0 for a line that is not an entry.
static int parseEntry(const char* line, int32_t* check, char* path) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(line, &end, 10);
    if (end == line || (*end != ' ' && *end != '\t')) return 0;
    // A number beyond 32 bits can match no check value: the level is open.
    *check = (errno || v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int32_t>(v);
    char word[LEVEL_TEXT_SIZE];
    if (std::sscanf(end, "%79s", word) != 1) return 0;
    copyText(path, word);
    return 1;
}

static void readTitle(LevelListEntry& e) {
    e.title[0] = 0;
    PackedFile f = pfOpen(e.path, "r");
    if (!f) return;  // an unreadable level is listed without a title
    if (!pfGets(e.title, LEVEL_TEXT_SIZE, f)) e.title[0] = 0;
    pfClose(f);
}

int readLevelList(const char* path) {
    levelList.levelCount = 0;
    copyText(levelList.listPath, path ? path : "");
    for (auto& e : levelList.entries) e = LevelListEntry();

    PackedFile f = pfOpen(path, "r");
    if (!f) {
        std::printf("ERROR: I cannot read levels file %s\n", levelList.listPath);
        return 1;
    }
    char line[80];
    bool warned = false;
    while (pfGets(line, sizeof line, f)) {
        char word[80];
        if (std::sscanf(line, "%79s", word) == 1 && std::strcmp(word, "END") == 0) break;
        int32_t check = 0;
        char entryPath[LEVEL_TEXT_SIZE];
        if (!parseEntry(line, &check, entryPath)) continue;
        if (levelList.levelCount >= LEVEL_LIST_SIZE) {
            if (!warned)
                std::printf("Levels file %s holds more than %d levels; the rest are ignored\n",
                            levelList.listPath, LEVEL_LIST_SIZE);
            warned = true;
            continue;
        }
        LevelListEntry& e = levelList.entries[levelList.levelCount];
        copyText(e.path, entryPath);
        readTitle(e);
        e.completed = check == levelCheckValue(e.title) ? 1 : 0;
        levelList.levelCount++;
    }
    std::printf("Loaded %d levels\n", levelList.levelCount);
    pfClose(f);
    return 0;
}

// Takes over every completion mark the list on disk holds for a level of
// ours: another copy of the game in this folder may have written it since
// we read it, and a completed level stays completed.
static void mergeMarks(PackedFile current) {
    char line[80];
    while (pfGets(line, sizeof line, current)) {
        char word[80];
        if (std::sscanf(line, "%79s", word) == 1 && std::strcmp(word, "END") == 0) break;
        int32_t check = 0;
        char entryPath[LEVEL_TEXT_SIZE];
        if (!parseEntry(line, &check, entryPath) || check == 0) continue;
        for (int i = 0; i < levelList.levelCount; ++i) {
            LevelListEntry& e = levelList.entries[i];
            if (std::strcmp(e.path, entryPath) == 0 && check == levelCheckValue(e.title)) e.completed = 1;
        }
    }
}

int writeLevelList() {
    int r = rewritePlayerFile(levelList.listPath, [](PackedFile current, PackedFile out) {
        if (current) mergeMarks(current);
        for (int i = 0; i < levelList.levelCount; ++i) {
            const LevelListEntry& e = levelList.entries[i];
            pfPrintf(out, "%d %s\n", e.completed ? levelCheckValue(e.title) : 0, e.path);
        }
        pfPrintf(out, "END\n");
        return true;
    });
    if (r != 0) {
        std::printf("ERROR: I cannot write to %s\n", levelList.listPath);
        return 1;
    }
    return 0;
}
