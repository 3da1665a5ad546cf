// Silent until the sound system lands.
#include "audio/music.h"
#include "audio/sound.h"

int playSound(int, unsigned char) { return -1; }
int playSoundOnce(int, unsigned char) { return -1; }
int startMusic(const char*) { return 0; }
void stopMusic() {}
int tickMusic() { return 0; }
