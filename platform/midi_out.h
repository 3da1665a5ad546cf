// Timed MIDI event streams: the music player hands over chunks of stream
// events and learns from two notifications when a chunk is done and when a
// marked event has sounded. The operations follow the usual stream-output
// shape (open paused, set the time division, prepare/queue headers, restart,
// stop, close, volume); tests swap in their own table.
#pragma once
#include <cstdint>

// One stream event, 12 bytes: ticks since the previous event, a stream id
// (always 0) and the event word (type in the top byte, data below).
struct MidiStreamEvent {
    uint32_t deltaTime;
    uint32_t streamId;
    uint32_t event;
};
static_assert(sizeof(MidiStreamEvent) == 12, "stream events are 12 bytes");

constexpr uint32_t MEVT_SHORTMSG = 0x00;          // low three bytes: status, data1, data2
constexpr uint32_t MEVT_TEMPO = 0x01;             // low three bytes: microseconds per quarter
constexpr uint32_t MEVT_F_CALLBACK = 0x40000000;  // report when played
inline uint32_t midiEventType(uint32_t word) { return (word >> 24) & 0x3F; }
inline uint32_t midiEventData(uint32_t word) { return word & 0xFFFFFF; }

// Header flags.
constexpr uint32_t MHDR_DONE = 1;
constexpr uint32_t MHDR_PREPARED = 2;
constexpr uint32_t MHDR_INQUEUE = 4;

// The header through which a chunk of stream events is handed over.
struct MidiHeader {
    char* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;  // bytes of whole events to play
    uint32_t flags = 0;
    uint32_t offset = 0;  // bytes already played (kept by the output)
};

// Notifications; parameter 1 is the header concerned.
constexpr unsigned MOM_OPEN = 0x3C7;
constexpr unsigned MOM_CLOSE = 0x3C8;
constexpr unsigned MOM_DONE = 0x3C9;
constexpr unsigned MOM_POSITIONCB = 0x3CA;

// Results: 0 success, otherwise one of these.
constexpr int MIDIERR_INVALID = 1;
constexpr int MIDIERR_UNPREPARED = 2;
constexpr int MIDIERR_STILLPLAYING = 3;
constexpr int MIDIERR_NODEVICE = 4;

struct MidiStreamRec;
typedef MidiStreamRec* MidiStream;

// Runs on the output's own thread. It may queue headers (unprepare, prepare,
// out) on the same stream but must not stop or close it.
typedef void (*MidiCallback)(MidiStream stream, unsigned message, uintptr_t instance, uintptr_t param1,
                             uintptr_t param2);

struct MidiOutput {
    int (*open)(MidiStream* out, MidiCallback callback, uintptr_t instance);  // starts paused
    int (*setTimeDivision)(MidiStream s, uint16_t division);
    int (*prepareHeader)(MidiStream s, MidiHeader* h);
    int (*unprepareHeader)(MidiStream s, MidiHeader* h);  // never prepared: no error
    int (*out)(MidiStream s, MidiHeader* h);
    int (*restart)(MidiStream s);
    int (*stop)(MidiStream s);                        // gives back queued headers; no notification follows
    int (*close)(MidiStream s);                       // returns once the output's thread has ended
    int (*setVolume)(MidiStream s, uint32_t volume);  // left in the low word, right in the high
};

// The real output: a player thread over FluidSynth, whose samples it queues
// on an OpenAL source, or a silent output with the same timing and
// notifications when there is no soundfont or no sound device.
const MidiOutput* threadMidiOutput();

enum MidiOutMode {
    MIDI_OUT_AUTO,    // FluidSynth into OpenAL when a soundfont and a current context exist
    MIDI_OUT_SYNTH,   // FluidSynth without output (events reach the synth)
    MIDI_OUT_SILENT,  // timing and notifications only
};
// Takes effect for streams opened afterwards.
void setMidiOutMode(MidiOutMode mode);

// The player thread's clock in microseconds; the default is the monotonic
// system clock. Tests install a clock that runs ahead so nothing waits.
using MidiClock = uint64_t (*)();
void setMidiClock(MidiClock clock);  // null: the system clock
uint64_t midiClockNow();

// The first stream has made the synthesizer (or found there is none): from
// here on songs sound as soon as they start.
bool midiOutSettled();

// Releases the music's OpenAL source and the shared synthesizer (no stream
// may be open; the OpenAL context must still be current).
void midiOutShutdown();
