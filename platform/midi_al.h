// The synthesizer's output as an OpenAL streaming source: the player thread
// renders small blocks and queues them as buffers, so music plays on the
// same device as the sound effects, whatever backend OpenAL uses.
#pragma once

struct MidiSynth;

// Needs the sound effects' context to be current; main thread, no stream
// open. False when there is no context or the source cannot be had.
bool openMidiAl(int sampleRate);
// Tops up the source's queue from the synthesizer and keeps it playing.
// Safe from the player thread; a no-op when the source is not open.
void feedMidiAl(MidiSynth* synth);
bool midiAlOpen();
// The OpenAL device the music plays on, for the log.
const char* midiAlDeviceName();
// Deletes the source and its buffers; main thread, before the context goes.
void closeMidiAl();

// Eight blocks of 512 frames: about 90 ms queued at 44.1 kHz, and a block
// of under 12 ms is as late as an event can sound.
constexpr int MIDI_AL_BLOCK_FRAMES = 512;
constexpr int MIDI_AL_BUFFERS = 8;
