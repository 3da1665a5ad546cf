// game.cfg: any bytes read as options; what is written back (the six and
// every extra line) reads back the same, and writing it again changes
// nothing.
#include "core/config.h"
#include "tests/fuzz/fuzz_util.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("config");
    return 0;
}

static bool same(const Options& a, const Options& b) {
    return a.fullscreen == b.fullscreen && a.colorDepth == b.colorDepth && a.showFps == b.showFps &&
           a.playDemo == b.playDemo && a.playerFigure == b.playerFigure && a.music == b.music &&
           a.windowPercent == b.windowPercent && a.wholeScale == b.wholeScale && a.logDetail == b.logDetail &&
           a.effectsVolume == b.effectsVolume && a.musicVolume == b.musicVolume;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("game.cfg", data, size);
    Options read;
    if (readConfig("game.cfg", read) != 0) std::abort();
    if (writeConfig("game.cfg", read) != 0) std::abort();
    Options again;
    if (readConfig("game.cfg", again) != 0 || !same(read, again)) std::abort();
    const std::string first = fuzz::readBytes("game.cfg");
    if (writeConfig("game.cfg", again) != 0 || fuzz::readBytes("game.cfg") != first) std::abort();
    return 0;
}
