// Silent until the sound system lands.
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/soundsystem.h"

// sourceSample is the one field without a default in the class, so it is filled here; active keeps
// its 0 and no device is opened.
SoundSystem::SoundSystem() {
    for (int i = 0; i < MAX_SOURCES; i++) sourceSample[i] = -1;
}
SoundSystem::~SoundSystem() {}
int SoundSystem::loadSoundList(const char*) { return 0; }
void SoundSystem::loadSample(const char*) {}
int SoundSystem::findFreeSource(int) { return -1; }
int SoundSystem::playSound(int, unsigned char) { return -1; }
int SoundSystem::playSoundOnce(int, unsigned char) { return -1; }

int playSound(int, unsigned char) { return -1; }
int playSoundOnce(int, unsigned char) { return -1; }
int startMusic(const char*) { return 0; }
void stopMusic() {}
// 0 means done or idle, so keepLevelMusic may call startMusic again and again; here that does
// nothing.
int tickMusic() { return 0; }
