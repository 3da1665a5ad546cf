// The General MIDI synthesizer behind the stream output, and the tick
// arithmetic shared by the player thread and the offline renderer.
#pragma once
#include <cstdint>
#include <string>

#include "platform/midi_out.h"

struct MidiSynth;

// The first General MIDI soundfont found at the usual system paths, or null;
// soundFontPaths lists the paths looked at, for the log.
const char* findSoundFont();
std::string soundFontPaths();

// A synthesizer with the soundfont loaded, rendering only when asked (no
// audio driver of its own). Null when either fails.
MidiSynth* createMidiSynth(const char* soundFont);
void destroyMidiSynth(MidiSynth* synth);
int midiSynthSampleRate(const MidiSynth* synth);
void midiSynthShortMessage(MidiSynth* synth, uint32_t message);  // status, data1, data2
void midiSynthAllNotesOff(MidiSynth* synth);
void midiSynthSetVolume(MidiSynth* synth, uint32_t volume);
// Renders interleaved 16-bit stereo without touching any audio device.
int midiSynthRender(MidiSynth* synth, int16_t* out, int frames);

// Ticks to microseconds under the current tempo, carrying the remainder so
// long songs do not drift. Tempo starts at 500000 us per quarter note.
struct MidiTiming {
    uint16_t division = 96;
    uint32_t tempo = 500000;
    uint64_t remainder = 0;
    uint64_t ticksToUs(uint32_t ticks);
};

// Plays a run of stream events into a buffer of interleaved stereo frames at
// the synth's rate: every event is applied at its own time. Returns the
// frames written.
int renderStreamEvents(MidiSynth* synth, const MidiStreamEvent* events, int count,
                       uint16_t division, int16_t* out, int frames);
