// Key scripts: any bytes read as a script; its text form reads back as the
// same steps.
#include <string>

#include "tests/fuzz/fuzz_util.h"
#include "world/replay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("keyscript");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("level.keys", data, size);
    KeyScript script;
    std::string err;
    if (loadKeyScript("level.keys", &script, &err) != 0) return 0;
    const std::string text = formatKeyScript(script);
    KeyScript again;
    if (parseKeyScript(text.c_str(), &again, &err) != 0) std::abort();
    if (again.totalSteps() != script.totalSteps() || formatKeyScript(again) != text) std::abort();
    const long n = script.totalSteps();
    for (long i = 0; i < n && i < 5000; i++)
        if (again.keysAt(i) != script.keysAt(i)) std::abort();
    return 0;
}
