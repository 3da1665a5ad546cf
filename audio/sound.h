// Sound effects. The play calls go through the SoundSystem held by GameState;
// with none (or no audio device) they do nothing and return -1.
#pragma once

struct SoundSystem;

int playSound(int sample, unsigned char loop = 0);
int playSoundOnce(int sample, unsigned char loop = 0);
// Effects volume 0..10 (10 full), applied at once to every sound.
void setEffectsVolume(int level);
void applyEffectsGain();
// While the window is away: effects and music silent, the volumes kept.
void setAudioSilenced(bool on);
bool audioSilenced();
// Once a frame: lets the sound output sleep after a while of silence.
void pauseIdleSound();
// Before a song starts: the output runs.
void wakeSound();
