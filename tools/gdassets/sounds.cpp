#include "tools/gdassets/sounds.h"

int generateSounds(const std::string& outDir) {
    (void)outDir;
    return 0;
}
