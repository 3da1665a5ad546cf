#include "platform/midi_al.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>

#include "platform/midi_synth.h"

// One source for the whole run: streams open and close at every loop of a
// song, and the queue simply carries on from one to the next. OpenAL may be
// called from both threads; this state is ours and stays under the lock.
namespace {
std::mutex alLock;
bool opened = false;
int rate = 44100;
ALuint source = 0;
ALuint buffers[MIDI_AL_BUFFERS] = {};
ALuint freeBuffers[MIDI_AL_BUFFERS] = {};
int freeCount = 0;
}  // namespace

bool openMidiAl(int sampleRate) {
    std::lock_guard<std::mutex> g(alLock);
    if (opened) return true;
    if (!alcGetCurrentContext() || sampleRate <= 0) return false;
    alGetError();  // an error the effects left behind is not ours
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return false;
    alGenBuffers(MIDI_AL_BUFFERS, buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        alGetError();
        return false;
    }
    // Music is not positioned: it stays with the listener like the effects.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alGetError();
    for (int i = 0; i < MIDI_AL_BUFFERS; i++) freeBuffers[i] = buffers[i];
    freeCount = MIDI_AL_BUFFERS;
    rate = sampleRate;
    opened = true;
    return true;
}

bool midiAlOpen() {
    std::lock_guard<std::mutex> g(alLock);
    return opened;
}

const char* midiAlDeviceName() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    const ALCchar* name = device ? alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr;
    return name && *name ? name : "the default device";
}

int midiAlRoom(int* framesToNext) {
    std::lock_guard<std::mutex> g(alLock);
    if (framesToNext) *framesToNext = MIDI_AL_BLOCK_FRAMES;
    if (!opened) return 0;
    ALint done = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &done);
    if (done > 0 && done <= MIDI_AL_BUFFERS - freeCount) {
        alSourceUnqueueBuffers(source, done, freeBuffers + freeCount);
        freeCount += done;
    }
    if (framesToNext && freeCount < MIDI_AL_BUFFERS) {
        // What is left of the buffer playing now.
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        if (offset > 0 && offset < MIDI_AL_BLOCK_FRAMES) *framesToNext = MIDI_AL_BLOCK_FRAMES - offset;
    }
    return freeCount;
}

bool queueMidiAl(const int16_t* frames) {
    std::lock_guard<std::mutex> g(alLock);
    if (!opened || freeCount == 0) return false;
    ALuint b = freeBuffers[--freeCount];
    alBufferData(b, AL_FORMAT_STEREO16, frames, (ALsizei)(2 * MIDI_AL_BLOCK_FRAMES * sizeof(int16_t)), rate);
    alSourceQueueBuffers(source, 1, &b);
    // A late thread lets the queue run dry and the source stop; start it again.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
    return true;
}

void closeMidiAl() {
    std::lock_guard<std::mutex> g(alLock);
    if (!opened) return;
    opened = false;
    if (alcGetCurrentContext()) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(MIDI_AL_BUFFERS, buffers);
        alGetError();
    }
    source = 0;
    freeCount = 0;
}
