#include "audio/soundsystem.h"
#include "audio/musicplayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
#include "audio/wavimage.h"
#else
#include <AL/alext.h>
#include <AL/efx.h>
#include <AL/alut.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/gamestate.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "pack/vfile.h"
#include "platform/midi_out.h"

static void reportAl(const char* what, int error) {
    printf("%s: %d\n", what, error);
    fflush(stdout);
}

// OpenAL reports errors through one sticky code; print it under the step's name.
static int checkAl(const char* what) {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return 0;
    reportAl(what, error);
    return 1;
}

// There is no device of the requested name on most systems; the default
// device does the same job. Without either the game stays silent.
static void openSoundDevice(SoundSystem* s) {
    s->device = alcOpenDevice("DirectSound3D");
    if (!s->device) s->device = alcOpenDevice(nullptr);
    if (!s->device) return;
        // The mixer keeps state for every source the context may hold: ask for
        // what the game plays (the effects and the music's stereo stream), no
        // effect sends and no HRTF unless the player's OpenAL setup wants it.
#ifdef __EMSCRIPTEN__
    // The browser's OpenAL has neither effect sends nor HRTF.
    ALCint attributes[9] = {ALC_MONO_SOURCES, SoundSystem::MAX_SOURCES, ALC_STEREO_SOURCES, 1, 0, 0, 0, 0, 0};
#else
    // Name and value pairs.
    // clang-format off
    ALCint attributes[9] = {ALC_MONO_SOURCES, SoundSystem::MAX_SOURCES,
                            ALC_STEREO_SOURCES, 1,
                            ALC_MAX_AUXILIARY_SENDS, 0,
                            0, 0, 0};
    // clang-format on
    if (alcIsExtensionPresent(s->device, "ALC_SOFT_HRTF")) {
        attributes[6] = ALC_HRTF_SOFT;
        attributes[7] = ALC_FALSE;
    }
#endif
    s->context = alcCreateContext(s->device, attributes);
    if (!s->context || !alcMakeContextCurrent(s->context)) {
        if (s->context) alcDestroyContext(s->context);
        alcCloseDevice(s->device);
        s->context = nullptr;
        s->device = nullptr;
        return;
    }
    // The sample decoder works on the context made here.
    alutInitWithoutContext(nullptr, nullptr);
    s->active = 1;
#ifndef __EMSCRIPTEN__
    if (alcIsExtensionPresent(s->device, "ALC_SOFT_pause_device")) {
        auto pause =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(s->device, "alcDevicePauseSOFT"));
        auto resume =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(s->device, "alcDeviceResumeSOFT"));
        if (pause && resume) {
            s->pauseDevice = pause;
            s->resumeDevice = resume;
        }
    }
#endif
}

static void closeSoundDevice(SoundSystem* s) {
    alutExit();
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : s->device;
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    s->context = nullptr;
    s->device = nullptr;
    s->active = 0;
}

SoundSystem::SoundSystem() {
    for (int i = 0; i < MAX_SOURCES; i++) sourceSample[i] = -1;
    openSoundDevice(this);
    if (!active) return;
    alGetError();
    alGenBuffers(bufferCount, buffers);
    checkAl("alGenBuffers :");
    alGenSources(sourceCount, sources);
    checkAl("alGenSources 1 : ");
}

SoundSystem::~SoundSystem() {
    if (active) {
        // A buffer still attached to a source cannot be deleted.
        alDeleteSources(sourceCount, sources);
        alDeleteBuffers(bufferCount, buffers);
        alGetError();
    }
    stopMusic();
    midiOutShutdown();  // the synthesizer lives as long as the sound system
    if (active) closeSoundDevice(this);
}

int SoundSystem::loadSoundList(const char* path) {
    PackedFile f = pfOpen(path, "r");
    if (!f) return 0;
    char line[80];
    int n = 0;
    if (!pfGets(line, sizeof line, f) || sscanf(line, "SAMPLES %d", &n) != 1) n = 0;
    for (int i = 0; i < n; i++) {
        if (!pfGets(line, sizeof line, f)) break;  // fewer lines than announced
        if (loadedCount >= bufferCount) {
            printf("Only %d samples fit, sample line %d ignored\n", bufferCount, i + 1);
            fflush(stdout);
            continue;
        }
        int number = 0, flag = 0;
        char file[64] = "";
        if (sscanf(line, "%d %63s %d", &number, file, &flag) < 2) file[0] = 0;
        loadSample(file);
    }
    pfClose(f);
    return n;
}

// ALUT's memory reader neither stops at the end of the image nor checks a
// chunk's length before it allocates it. Walk the chunks as it does and hand
// it only images where every read stays inside: a "fmt " chunk, then "data".
static bool wavReadsInside(const unsigned char* image, long length) {
    long at = 12;
    bool format = false;
    while (at + 8 <= length) {
        const unsigned char* c = image + at;
        uint32_t size = c[4] | c[5] << 8 | c[6] << 16 | uint32_t(c[7]) << 24;
        at += 8;
        if (size > uint32_t(length - at)) return false;
        if (memcmp(c, "fmt ", 4) == 0) {
            if (size < 16) return false;
            format = true;
        } else if (memcmp(c, "data", 4) == 0) {
            return format;
        }
        at += long(size);
        if ((size & 1) && at < length) at++;  // chunks are padded to even lengths
    }
    return false;
}

// A sample that cannot be read or decoded leaves its own buffer empty; the
// others load as usual and later samples keep their indices.
void SoundSystem::loadSample(const char* path) {
    int index = loadedCount++;
    if (!active || index >= bufferCount) return;
    unsigned char* image = nullptr;
    long length = 0;
    if (path && *path) {
        PackedFile f = pfOpen(path, "rb");
        if (f) {
            if (pfSeek(f, 0, SEEK_END) == 0) length = pfTell(f);
            if (length > 0 && length < INT32_MAX && pfSeek(f, 0, SEEK_SET) == 0) {
                image = (unsigned char*)malloc((size_t)length);
                if (image && pfRead(image, 1, (size_t)length, f) != (size_t)length) {
                    free(image);
                    image = nullptr;
                }
            }
            pfClose(f);
        }
    }
    // Only RIFF/WAVE images; the decoder is told the image's length so a
    // truncated file cannot make it read past the end.
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat rate = 0;
    void* data = nullptr;
    int error = ALUT_ERROR_IO_ERROR;
    if (image && length >= 12 && memcmp(image, "RIFF", 4) == 0 && memcmp(image + 8, "WAVE", 4) == 0 &&
        wavReadsInside(image, length)) {
        alutGetError();
        data = alutLoadMemoryFromFileImage(image, (ALsizei)length, &format, &size, &rate);
        error = alutGetError();
    } else if (image) {
        error = ALUT_ERROR_UNSUPPORTED_FILE_TYPE;
    }
    free(image);
    alGetError();
    // A damaged header can claim a rate no int holds; such a sample is refused.
    if (data && !(rate >= 1.0f && rate < 2147483648.0f)) {
        free(data);
        data = nullptr;
        error = ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA;
    }
    if (!data) {
        reportAl("nemohu nahrat test.wav", error);
        return;
    }
    alBufferData(buffers[index], format, data, size, (ALsizei)rate);
    checkAl("alBufferData buffer 0 : ");
    free(data);
}

int SoundSystem::findFreeSource(int sample) {
    if (!active) return -1;
    ALint state = 0;
    if (sample >= 0) {
        for (int i = 0; i < sourceCount; i++) {
            alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING && sourceSample[i] == sample) return -1;
        }
    }
    for (int i = 0; i < sourceCount; i++) {
        alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return i;
    }
    return -1;
}

// The effects volume as a gain. Set on each effect's source, not on the
// listener: the music plays through the same device and has its own volume.
static float effectsGain = 1.0f;
static bool silenced = false;

static float sourceGain() { return silenced ? 0.0f : effectsGain; }

void SoundSystem::wake() {
    quiet = false;
    if (!paused) return;
    resumeDevice(device);
    paused = false;
}

void SoundSystem::pauseWhenIdle(uint32_t now, bool musicWanted) {
    if (!active || !pauseDevice) return;
    if (musicWanted) {
        wake();
        return;
    }
    // Paused, nothing can have started: every start wakes the device first.
    if (paused) return;
    for (int i = 0; i < sourceCount; i++) {
        ALint state = 0;
        alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            quiet = false;
            return;
        }
    }
    if (!quiet) {
        quiet = true;
        quietSince = now;
    } else if (now - quietSince >= idlePauseMs) {
        pauseDevice(device);
        paused = true;
    }
}

static int startOn(SoundSystem* s, int source, int sample, unsigned char loop) {
    if (source < 0) return -1;
    s->wake();
    alGetError();
    alSourcei(s->sources[source], AL_BUFFER, (ALint)s->buffers[sample]);
    s->sourceSample[source] = sample;
    checkAl("alSourcei AL_BUFFER 0 : ");
    alSourcei(s->sources[source], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s->sources[source], AL_GAIN, sourceGain());
    alSourcePlay(s->sources[source]);
    return source;
}

int SoundSystem::playSound(int sample, unsigned char loop) {
    if (sample < 0 || sample >= bufferCount) return -1;
    return startOn(this, findFreeSource(-1), sample, loop);
}

int SoundSystem::playSoundOnce(int sample, unsigned char loop) {
    if (sample < 0 || sample >= bufferCount) return -1;
    return startOn(this, findFreeSource(sample), sample, loop);
}

int playSound(int sample, unsigned char loop) {
    return game.sound ? game.sound->playSound(sample, loop) : -1;
}

int playSoundOnce(int sample, unsigned char loop) {
    return game.sound ? game.sound->playSoundOnce(sample, loop) : -1;
}

void pauseIdleSound() {
    if (game.sound) game.sound->pauseWhenIdle(currentTicks(), tickMusic() != 0);
}

void wakeSound() {
    if (game.sound) game.sound->wake();
}

void setEffectsVolume(int level) {
    level = level < 0 ? 0 : level > 10 ? 10 : level;
    effectsGain = level / 10.0f;
    applyEffectsGain();
}

void applyEffectsGain() {
    // Sounds already playing change at once too.
    SoundSystem* s = game.sound;
    if (!s || !s->active) return;
    for (int i = 0; i < s->sourceCount; i++) alSourcef(s->sources[i], AL_GAIN, sourceGain());
}

void setAudioSilenced(bool on) {
    silenced = on;
    applyEffectsGain();
    setMusicVolume();
}

bool audioSilenced() { return silenced; }
