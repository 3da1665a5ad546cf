// The editor's level reader: any bytes opened as a level; what it saves
// opens again as the same document, and saving that changes nothing.
#include <string>

#include "editor/model.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("editorlevel");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("level.dat", data, size);
    LevelDoc doc;
    std::string err;
    if (loadLevelDoc("level.dat", &doc, &err) != 0) return 0;
    const std::string text = formatLevel(doc);
    if (writeTextFile("saved.dat", text, &err) != 0) std::abort();
    LevelDoc again;
    if (loadLevelDoc("saved.dat", &again, &err) != 0) std::abort();
    if (formatLevel(again) != text) std::abort();
    return 0;
}
