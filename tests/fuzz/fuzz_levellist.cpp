// Level lists: any bytes read as a list (each entry opens its level file for
// the title), the first level completed, written back and read again. Each
// entry keeps its own mark (a level named twice included), the first gains
// its mark, and every other line of the file stays as it was.
#include <string>
#include <vector>

#include "play/levellist.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("levellist");
    mkdir("data/level", 0755);
    fuzz::writeText("data/level/a.dat", "The first level\n");
    fuzz::writeText("data/level/b.dat", "B\n");
    fuzz::writeText("data/level/empty.dat", "");
    return 0;
}

static std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) nl = s.size();
        out.push_back(s.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data/levels_test.txt", data, size);
    readLevelList("data/levels_test.txt");
    if (levelList.levelCount < 0 || levelList.levelCount > LEVEL_LIST_SIZE) std::abort();
    const int count = levelList.levelCount;
    std::vector<int> marks;
    bool selfTitled = false;  // an entry naming the list itself changes its own title
    for (int i = 0; i < count; i++) {
        marks.push_back(levelList.entries[i].completed);
        if (std::strstr(levelList.entries[i].path, "levels_test")) selfTitled = true;
    }
    if (count > 0) levelList.entries[0].completed = marks[0] = 1;
    if (writeLevelList() != 0) std::abort();
    readLevelList("data/levels_test.txt");
    if (levelList.levelCount != count) std::abort();
    for (int i = 0; i < count && !selfTitled; i++)
        if (levelList.entries[i].completed != marks[size_t(i)]) std::abort();
    // The lines before and after: only mark values may differ, never a line
    // gone, added or moved (an empty list gains nothing: it has no entry).
    const std::vector<std::string> in = linesOf(std::string(reinterpret_cast<const char*>(data), size)),
                                   out = linesOf(fuzz::readBytes("data/levels_test.txt"));
    if (in.size() != out.size()) std::abort();
    size_t changed = 0;
    for (size_t i = 0; i < in.size(); i++) changed += in[i] != out[i];
    if (changed > 1) std::abort();
    return 0;
}
