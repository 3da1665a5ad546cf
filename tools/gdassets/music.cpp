#include "tools/gdassets/music.h"

int generateMusic(const std::string& outDir) {
    (void)outDir;
    return 0;
}
