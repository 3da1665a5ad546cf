#include "play/packs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "play/gamelevel.h"
#include "play/levellist.h"
#include "pack/levelpack.h"
#include "pack/listfile.h"
#include "pack/playerfiles.h"
#include "pack/vfile.h"

namespace {

std::vector<PackInfo> packs;
int openPack = -1;
RecordTable packRecords;  // the open pack's, keyed by the levels' memory paths

std::vector<std::string> packFiles(const char* dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir)) {
        while (const dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 7 && n.compare(n.size() - 7, 7, ".gdpack") == 0)
                names.push_back(std::string(dir) + "/" + n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string firstLine(const std::string& text) {
    size_t nl = text.find('\n');
    std::string t = text.substr(0, nl == std::string::npos ? text.size() : nl + 1);
    if (t.size() > LEVEL_TEXT_SIZE - 1) t.resize(LEVEL_TEXT_SIZE - 1);
    return t;
}

// "check entry [steps ms]"; an entry written as its memory path counts too.
struct ProgressLine {
    int32_t check = 0;
    std::string entry;
    bool hasRecord = false;
    LevelRecord record;
};

bool parseProgress(const char* line, const std::string& id, ProgressLine* out) {
    char entry[LEVEL_TEXT_SIZE];
    long long check = 0, steps = 0, ms = 0;
    int n = std::sscanf(line, "%lld %79s %lld %lld", &check, entry, &steps, &ms);
    if (n < 2) return false;
    out->check = check < INT32_MIN || check > INT32_MAX ? 0 : int32_t(check);
    out->entry = entry;
    const std::string prefix = packEntryPath(id, "");
    if (out->entry.compare(0, prefix.size(), prefix) == 0) out->entry = out->entry.substr(prefix.size());
    out->hasRecord = n == 4 && steps >= 0 && ms >= 0 && steps <= INT32_MAX && ms <= INT32_MAX;
    if (out->hasRecord) {
        out->record.level = packEntryPath(id, out->entry);
        out->record.steps = int32_t(steps);
        out->record.ms = int32_t(ms);
    }
    return true;
}

// The entry lines of a progress file, as the list-file rules read them.
std::vector<ProgressLine> progressLines(const ListText& list, const std::string& id) {
    std::vector<ProgressLine> lines;
    for (const ListLine& l : list.lines) {
        ProgressLine p;
        if (l.entry && parseProgress(l.text.c_str(), id, &p)) lines.push_back(p);
    }
    return lines;
}

std::vector<ProgressLine> readProgressFile(const std::string& id) {
    ListText list;
    readListFile(packProgressPath(id).c_str(), &list);
    return progressLines(list, id);
}

int entryIndex(const PackInfo& p, const std::string& entry) {
    for (size_t i = 0; i < p.entries.size(); i++)
        if (p.entries[i] == entry) return int(i);
    return -1;
}

int countDone(const PackInfo& p) {
    std::vector<bool> done(p.entries.size());
    for (const ProgressLine& l : readProgressFile(p.id)) {
        int i = entryIndex(p, l.entry);
        if (i >= 0 && l.check == levelCheckValue(p.titles[i].c_str())) done[i] = true;
    }
    return int(std::count(done.begin(), done.end(), true));
}

// The game's own check of a pack level: it reads whole and asks for crystals.
std::string levelFault(const std::string& path) {
    int32_t target = 0;
    if (scratchLoadLevel(path.c_str(), nullptr, &target) != 0) return "does not read whole";
    if (target <= 0) return "asks for no crystals";
    return "";
}

void addPack(const std::string& file) {
    LevelPack pack;
    std::string why;
    if (readLevelPack(file.c_str(), &pack, &why) != 0) {
        std::printf("pack %s: refused: %s\n", file.c_str(), why.c_str());
        return;
    }
    const std::string& id = pack.manifest.id;
    for (const PackInfo& p : packs) {
        if (p.id == id) {
            std::printf("pack %s: refused: duplicate id %s (also %s)\n", file.c_str(), id.c_str(),
                        p.file.c_str());
            return;
        }
    }
    publishLevelPack(pack);
    PackInfo info;
    info.file = file;
    info.id = id;
    info.title = pack.manifest.title;
    info.author = pack.manifest.author;
    for (const PackLevel& l : pack.levels) {
        std::string fault = levelFault(packEntryPath(id, l.entry));
        if (!fault.empty()) {
            withdrawLevelPack(id);
            std::printf("pack %s: refused: level %s %s\n", file.c_str(), l.entry.c_str(), fault.c_str());
            return;
        }
        info.entries.push_back(l.entry);
        info.titles.push_back(firstLine(l.text));
    }
    for (const std::string& n : pack.notes) std::printf("pack %s: %s\n", file.c_str(), n.c_str());
    if (info.entries.size() > size_t(LEVEL_LIST_SIZE))
        std::printf("pack %s: only its first %d levels can be listed\n", file.c_str(), LEVEL_LIST_SIZE);
    info.done = countDone(info);
    std::printf("pack %s: %s, %zu levels\n", file.c_str(), info.title.c_str(), info.entries.size());
    packs.push_back(std::move(info));
}

}  // namespace

void scanLevelPacks() {
    for (const PackInfo& p : packs) withdrawLevelPack(p.id);
    packs.clear();
    openPack = -1;
    packRecords = RecordTable();
    for (const char* dir : {PLAYER_PACKS_DIR, INSTALLED_PACKS_DIR})
        for (const std::string& f : packFiles(dir)) addPack(f);
}

const std::vector<PackInfo>& levelPacks() { return packs; }

void refreshPackProgress() {
    for (PackInfo& p : packs) p.done = countDone(p);
}

int findLevelPack(const char* id) {
    for (size_t i = 0; id && i < packs.size(); i++)
        if (packs[i].id == id) return int(i);
    return -1;
}

std::string packProgressPath(const std::string& id) {
    return std::string(PACK_PROGRESS_DIR) + "/" + id + ".txt";
}

const PackInfo* currentPack() {
    if (openPack < 0 || openPack >= int(packs.size())) return nullptr;
    // Another list read since (a scenario, the quick save's) ends the pack.
    if (packProgressPath(packs[openPack].id) != levelList.listPath) return nullptr;
    return &packs[openPack];
}

int openLevelPack(int index) {
    if (index < 0 || index >= int(packs.size())) return 1;
    const PackInfo& p = packs[index];
    levelList = LevelList();
    std::snprintf(levelList.listPath, sizeof levelList.listPath, "%s", packProgressPath(p.id).c_str());
    for (size_t i = 0; i < p.entries.size() && levelList.levelCount < LEVEL_LIST_SIZE; i++) {
        LevelListEntry& e = levelList.entries[levelList.levelCount++];
        std::snprintf(e.path, sizeof e.path, "%s", packEntryPath(p.id, p.entries[i]).c_str());
        std::snprintf(e.title, sizeof e.title, "%s", p.titles[i].c_str());
    }
    packRecords = RecordTable();
    for (const ProgressLine& l : readProgressFile(p.id)) {
        int i = entryIndex(p, l.entry);
        if (i < 0 || i >= levelList.levelCount) continue;
        if (l.check == levelCheckValue(p.titles[i].c_str())) levelList.entries[i].completed = 1;
        if (l.hasRecord) packRecords.merge(l.record);
    }
    openPack = index;
    std::printf("Loaded %d levels\n", levelList.levelCount);
    return 0;
}

int writePackProgress(const LevelRecord* run, int* written) {
    const PackInfo* p = currentPack();
    if (written) *written = 0;
    if (!p) return 0;
    mkdir(PACK_PROGRESS_DIR, 0755);
    const std::string path = packProgressPath(p->id);
    int better = 0;
    bool merged = false;
    std::string error;
    // The list-file rules: into the file as it is on disk now, under the
    // lock; a completed level stays completed, lines of levels this version
    // of the pack no longer holds stay as they are. Records ride on the same
    // lines: the better of each value is kept.
    int r = rewriteListFile(
        path.c_str(),
        [&](ListText& list, bool) {
            merged = true;
            std::vector<bool> listed(size_t(levelList.levelCount));
            for (size_t k = 0; k < list.lines.size(); k++) {
                ProgressLine l;
                if (!list.lines[k].entry || !parseProgress(list.lines[k].text.c_str(), p->id, &l)) continue;
                int i = entryIndex(*p, l.entry);
                if (i < 0 || i >= levelList.levelCount) continue;
                listed[size_t(i)] = true;
                if (l.check == levelCheckValue(levelList.entries[i].title))
                    levelList.entries[i].completed = 1;
                if (l.hasRecord) packRecords.merge(l.record);
            }
            // A level new in this version of the pack gets its line.
            for (int i = 0; i < levelList.levelCount; i++)
                if (!listed[size_t(i)]) appendListEntry(&list, "0 " + p->entries[size_t(i)]);
            if (!list.hasEnd) appendListEntry(&list, "END");
            if (run) better = packRecords.merge(*run);
            std::vector<ListMark> mine;
            for (int i = 0; i < levelList.levelCount; i++) {
                const LevelListEntry& e = levelList.entries[i];
                mine.push_back({p->entries[size_t(i)], e.completed ? levelCheckValue(e.title) : 0});
            }
            mergeListMarks(&list, mine);
            for (ListLine& line : list.lines) {
                ProgressLine l;
                if (!line.entry || !parseProgress(line.text.c_str(), p->id, &l)) continue;
                const LevelRecord* rec = packRecords.find(packEntryPath(p->id, l.entry).c_str());
                if (entryIndex(*p, l.entry) < 0 || !rec) continue;
                line.text = std::to_string(line.check) + " " + l.entry + " " + std::to_string(rec->steps) +
                            " " + std::to_string(rec->ms);
            }
            return true;
        },
        &error);
    if (!merged && run) better = packRecords.merge(*run);
    if (r != 0) std::printf("ERROR: I cannot write to %s\n", path.c_str());
    if (written) *written = r == 0;
    return better;
}

const LevelRecord* listLevelRecord(const char* path) {
    if (currentPack() && path && std::strncmp(path, MEMORY_FILE_PREFIX, std::strlen(MEMORY_FILE_PREFIX)) == 0)
        return packRecords.find(path);
    return records.find(path);
}

std::string packSolutionPath(const char* levelPath) {
    const PackInfo* p = currentPack();
    if (!p || !levelPath) return "";
    const std::string prefix = packEntryPath(p->id, "");
    std::string path = levelPath;
    if (path.compare(0, prefix.size(), prefix) != 0) return "";
    std::string keys = packEntryPath(p->id, packSolutionEntry(path.substr(prefix.size())));
    PackedFile f = pfOpen(keys.c_str(), "r");
    if (!f) return "";
    pfClose(f);
    return keys;
}
