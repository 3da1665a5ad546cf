#include "play/levellist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <map>
#include <string>
#include <vector>

#include "pack/listfile.h"
#include "pack/vfile.h"

LevelList levelList;

static void copyText(char* dst, const char* src) { std::snprintf(dst, LEVEL_TEXT_SIZE, "%s", src); }

int32_t levelCheckValue(const char* title) {
    // Three characters as signed bytes; the end of a short title counts as 0.
    int32_t c[3] = {0, 0, 0};
    for (int i = 0; i < 3 && title && title[i]; ++i) c[i] = static_cast<int8_t>(title[i]);
    int32_t mix = (c[0] + 128) * 65599 + (c[1] + 128) * 257 + (c[2] + 128) * 17;
    return 1 + mix % 1000003;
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
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = pfRead(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    pfClose(f);
    // The rules of the writers: lines the game cannot use stay in the file.
    const ListText list = parseListText(bytes);
    int entries = 0, overlong = 0;
    for (const ListLine& l : list.lines) {
        if (!l.entry) {
            if (l.longPath) overlong++;
            continue;
        }
        if (++entries > LEVEL_LIST_SIZE) continue;
        LevelListEntry& e = levelList.entries[levelList.levelCount];
        copyText(e.path, l.path.c_str());
        readTitle(e);
        e.completed = l.check == levelCheckValue(e.title) ? 1 : 0;
        levelList.levelCount++;
    }
    if (entries > LEVEL_LIST_SIZE)
        std::printf("Levels file %s holds more than %d levels; the rest are ignored\n", levelList.listPath,
                    LEVEL_LIST_SIZE);
    if (overlong)
        std::printf("Levels file %s names %d levels by paths longer than %d characters; they are ignored\n",
                    levelList.listPath, overlong, int(LIST_PATH_MAX));
    std::printf("Loaded %d levels\n", levelList.levelCount);
    return 0;
}

int writeLevelList() {
    std::vector<ListMark> mine;
    for (int i = 0; i < levelList.levelCount; ++i) {
        const LevelListEntry& e = levelList.entries[i];
        mine.push_back({e.path, e.completed ? levelCheckValue(e.title) : 0});
    }
    int r = rewriteListFile(levelList.listPath, [&](ListText& list, bool) {
        bool changed = mergeListMarks(&list, mine);
        // Take over every mark the file holds for a level of ours: another
        // program in this folder may have written it since we read it.
        std::map<std::string, int> seen;
        std::map<std::string, std::vector<int>> ours;
        for (int i = 0; i < levelList.levelCount; ++i) ours[levelList.entries[i].path].push_back(i);
        for (const ListLine& l : list.lines) {
            if (!l.entry) continue;
            int k = seen[l.path]++;
            auto it = ours.find(l.path);
            if (it == ours.end() || k >= int(it->second.size())) continue;
            LevelListEntry& e = levelList.entries[it->second[size_t(k)]];
            if (l.check != 0 && l.check == levelCheckValue(e.title)) e.completed = 1;
        }
        return changed;
    });
    if (r != 0) {
        std::printf("ERROR: I cannot write to %s\n", levelList.listPath);
        return 1;
    }
    return 0;
}
