// Sound effects: 32 sample buffers and 8 voices on one OpenAL device.
// Created once at start-up; delete shuts everything down (and stops the music).
#pragma once
#include <cstdint>

struct ALCdevice_struct;
struct ALCcontext_struct;

struct SoundSystem {
    static constexpr int MAX_BUFFERS = 32;
    static constexpr int MAX_SOURCES = 8;

    int32_t bufferCount = MAX_BUFFERS;
    int32_t sourceCount = MAX_SOURCES;
    unsigned int buffers[MAX_BUFFERS] = {};  // buffer k holds sample k
    unsigned int sources[MAX_SOURCES] = {};
    int32_t sourceSample[MAX_SOURCES];  // sample last started per source, -1 none
    int32_t loadedCount = 0;            // buffer the next sample goes into

    // 0 when no device or context could be had: the game runs silent and no
    // further OpenAL call is made.
    int32_t active = 0;
    ALCdevice_struct* device = nullptr;
    ALCcontext_struct* context = nullptr;

    // The output's mixer wakes every period even when nothing plays: after
    // a while of silence the device is paused, and whatever starts a sound
    // or a song starts it again first. Null where the library cannot pause.
    void (*pauseDevice)(ALCdevice_struct*) = nullptr;
    void (*resumeDevice)(ALCdevice_struct*) = nullptr;
    bool paused = false;
    bool quiet = false;       // nothing played at the last look
    uint32_t quietSince = 0;  // ticks of the first look that found it so

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    int loadSoundList(const char* path);  // n from the first line, 0 when unreadable
    void loadSample(const char* path);
    int findFreeSource(int sample);  // sample -1: any free source
    int playSound(int sample, unsigned char loop);
    int playSoundOnce(int sample, unsigned char loop);
    // Before anything plays: a paused device runs again.
    void wake();
    // Pauses the device once nothing has played for idlePauseMs (a song
    // that is wanted counts as playing). `now` in ticks.
    void pauseWhenIdle(uint32_t now, bool musicWanted);
    static constexpr uint32_t idlePauseMs = 2000;
};
