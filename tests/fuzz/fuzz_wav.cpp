// One sound sample: any bytes loaded as a WAV file and played.
#include "audio/soundsystem.h"
#include "tests/fuzz/fuzz_util.h"

static SoundSystem* sound;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("wav");
    sound = new SoundSystem;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("sample.wav", data, size);
    sound->loadedCount = 0;
    sound->loadSample("sample.wav");
    sound->playSound(0, 0);
    return 0;
}
