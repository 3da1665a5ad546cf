// The sound list: any bytes read as data/sound.txt over two real samples,
// on the null OpenAL output.
#include "audio/soundsystem.h"
#include "tests/fuzz/fuzz_util.h"

static SoundSystem* sound;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("soundlist");
    mkdir("data/sfx", 0755);
    fuzz::writeWave("data/sfx/a.wav");
    fuzz::writeWave("data/sfx/b.wav");
    sound = new SoundSystem;  // one device for the run: opening it is slow
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data/sound.txt", data, size);
    sound->loadedCount = 0;
    sound->loadSoundList("data/sound.txt");
    if (sound->loadedCount < 0 || sound->loadedCount > SoundSystem::MAX_BUFFERS) std::abort();
    for (int i = 0; i < SoundSystem::MAX_BUFFERS; i++) sound->playSound(i, 0);
    return 0;
}
