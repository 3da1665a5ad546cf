// The synthesizer's output as an OpenAL streaming source: the player thread
// renders small blocks and queues them as buffers, so music plays on the
// same device as the sound effects, whatever backend OpenAL uses.
#pragma once
#include <cstdint>

struct MidiSynth;

// Needs the sound effects' context to be current; main thread, no stream
// open. False when there is no context or the source cannot be had.
bool openMidiAl(int sampleRate);
// Free buffers in the source's queue (0 when not open), and in
// framesToNext how many frames until the next one is played out. Safe from
// the player thread.
int midiAlRoom(int* framesToNext);
// Queues one block of MIDI_AL_BLOCK_FRAMES stereo frames and keeps the
// source playing; false when there is no free buffer.
bool queueMidiAl(const int16_t* frames);
bool midiAlOpen();
// The OpenAL device the music plays on, for the log.
const char* midiAlDeviceName();
// Deletes the source and its buffers; main thread, before the context goes.
void closeMidiAl();

// Four blocks of 1024 frames: about 90 ms queued at 44.1 kHz. Events are
// rendered at their own frame, so the block size sets only how often the
// player thread wakes (it tops up two blocks at a time, every ~46 ms).
constexpr int MIDI_AL_BLOCK_FRAMES = 1024;
constexpr int MIDI_AL_BUFFERS = 4;
