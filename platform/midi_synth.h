// The General MIDI synthesizer behind the stream output, and the tick
// arithmetic shared by the player thread and the offline renderer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi_out.h"

struct MidiSynth;

// The first General MIDI soundfont found: FluidSynth's configured default,
// then sounds/sf2/ under the XDG data folders. Null when none is there;
// soundFontPaths lists the paths looked at, for the log.
const char* findSoundFont();
std::string soundFontPaths();
// The paths findSoundFont tries, in order, given FluidSynth's default and the
// XDG variables (null when unset).
std::vector<std::string> soundFontSearchPaths(const char* fluidDefault, const char* dataHome,
                                              const char* home, const char* dataDirs);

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
int renderStreamEvents(MidiSynth* synth, const MidiStreamEvent* events, int count, uint16_t division,
                       int16_t* out, int frames);
