#include "platform/midi_out.h"

#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/midi_al.h"
#include "platform/midi_synth.h"

// ---- clock ----------------------------------------------------------------

static uint64_t systemClock() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

static std::atomic<MidiClock> clockSource{systemClock};

void setMidiClock(MidiClock clock) { clockSource.store(clock ? clock : systemClock); }
uint64_t midiClockNow() { return clockSource.load()(); }

// ---- the shared synthesizer -------------------------------------------------

// Loading a soundfont takes a while, and every loop of a song opens a new
// stream, so one synthesizer serves all streams. It is made on the first open
// (main thread) and released by midiOutShutdown.
static std::mutex synthLock;
static MidiSynth* sharedSynth = nullptr;
static int synthTried = 0;  // the mode sharedSynth was made for, +1; 0 none
static std::atomic<int> outMode{MIDI_OUT_AUTO};

void setMidiOutMode(MidiOutMode mode) { outMode.store(mode); }

// The real output: the synthesizer feeding an OpenAL source on the sound
// effects' device. One log line says what the music plays through, or why
// there is no music.
static MidiSynth* makeAudibleSynth() {
    const char* font = findSoundFont();
    if (!font) {
        printf("No music: no General MIDI soundfont (tried %s)\n", soundFontPaths().c_str());
        fflush(stdout);
        return nullptr;
    }
    if (!alcGetCurrentContext()) {
        printf("No music: no sound device\n");
        fflush(stdout);
        return nullptr;
    }
    MidiSynth* synth = createMidiSynth(font);
    if (!synth) {
        printf("No music: the synthesizer could not load %s\n", font);
    } else if (!openMidiAl(midiSynthSampleRate(synth))) {
        printf("No music: no OpenAL source for it\n");
        destroyMidiSynth(synth);
        synth = nullptr;
    } else {
        printf("Music: FluidSynth with %s through OpenAL (%s)\n", font, midiAlDeviceName());
    }
    fflush(stdout);
    return synth;
}

static MidiSynth* acquireSynth() {
    int mode = outMode.load();
    if (mode == MIDI_OUT_SILENT) return nullptr;
    std::lock_guard<std::mutex> g(synthLock);
    if (synthTried != mode + 1) {
        closeMidiAl();
        destroyMidiSynth(sharedSynth);
        sharedSynth = mode == MIDI_OUT_AUTO ? makeAudibleSynth() : createMidiSynth(findSoundFont());
        synthTried = mode + 1;
    }
    return sharedSynth;
}

// The source goes before the synthesizer that feeds it.
void midiOutShutdown() {
    std::lock_guard<std::mutex> g(synthLock);
    closeMidiAl();
    destroyMidiSynth(sharedSynth);
    sharedSynth = nullptr;
    synthTried = 0;
}

// ---- the stream ---------------------------------------------------------------

struct MidiStreamRec {
    std::mutex lock;
    std::condition_variable wake;  // queue, run state or quit changed
    std::condition_variable idle;  // a notification has returned
    std::thread thread;
    std::thread::id threadId;
    std::deque<MidiHeader*> queue;
    bool running = false;  // restarted and not stopped
    bool quit = false;
    bool inCallback = false;
    bool haveTarget = false;  // targetUs belongs to the event at the queue's head
    uint64_t targetUs = 0;
    uint64_t lastUs = 0;  // when the previous event was due
    MidiTiming timing;
    MidiCallback callback = nullptr;
    uintptr_t instance = 0;
    MidiSynth* synth = nullptr;
    bool audible = false;  // the synthesizer's output goes to OpenAL

    void run();
    void notify(std::unique_lock<std::mutex>& l, unsigned message, MidiHeader* h);
    void giveBack();
};

// The callback runs without the lock so that it can queue the next chunk.
void MidiStreamRec::notify(std::unique_lock<std::mutex>& l, unsigned message, MidiHeader* h) {
    if (!callback) return;
    inCallback = true;
    l.unlock();
    callback(this, message, instance, (uintptr_t)h, 0);
    l.lock();
    inCallback = false;
    idle.notify_all();
}

void MidiStreamRec::giveBack() {
    for (MidiHeader* h : queue) h->flags = (h->flags & ~MHDR_INQUEUE) | MHDR_DONE;
    queue.clear();
    haveTarget = false;
}

// While the stream plays, the source's queue is topped up at every turn;
// waits are then short enough that it never runs dry.
void MidiStreamRec::run() {
    constexpr uint64_t feedUs = 1000000ull * MIDI_AL_BLOCK_FRAMES / 44100 / 2;
    std::unique_lock<std::mutex> l(lock);
    while (!quit) {
        bool feeding = running && audible;
        if (feeding) feedMidiAl(synth);
        if (!running || queue.empty()) {
            if (feeding) wake.wait_for(l, std::chrono::microseconds(feedUs));
            else wake.wait(l);
            continue;
        }
        MidiHeader* h = queue.front();
        if (h->offset + sizeof(MidiStreamEvent) > h->bytesRecorded) {
            queue.pop_front();
            haveTarget = false;
            h->flags = (h->flags & ~MHDR_INQUEUE) | MHDR_DONE;
            notify(l, MOM_DONE, h);
            continue;
        }
        const auto* ev = (const MidiStreamEvent*)(h->data + h->offset);
        if (!haveTarget) {
            targetUs = lastUs + timing.ticksToUs(ev->deltaTime);
            haveTarget = true;
        }
        uint64_t now = midiClockNow();
        if (now < targetUs) {
            // Short waits, so a clock that runs ahead is noticed soon.
            uint64_t wait = std::min<uint64_t>(targetUs - now, feeding ? feedUs : 20000);
            wake.wait_for(l, std::chrono::microseconds(wait));
            continue;
        }
        lastUs = targetUs;
        haveTarget = false;
        h->offset += sizeof(MidiStreamEvent);
        uint32_t word = ev->event;
        if (midiEventType(word) == MEVT_SHORTMSG) midiSynthShortMessage(synth, midiEventData(word));
        else if (midiEventType(word) == MEVT_TEMPO) timing.tempo = midiEventData(word);
        if (word & MEVT_F_CALLBACK) notify(l, MOM_POSITIONCB, h);
    }
}

static int streamOpen(MidiStream* out, MidiCallback callback, uintptr_t instance) {
    if (!out) return MIDIERR_INVALID;
    auto* s = new MidiStreamRec;
    s->callback = callback;
    s->instance = instance;
    s->synth = acquireSynth();
    s->audible = s->synth && midiAlOpen();
    s->thread = std::thread([s] { s->run(); });
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->threadId = s->thread.get_id();
    }
    *out = s;
    return 0;
}

static int streamSetTimeDivision(MidiStream s, uint16_t division) {
    if (!s) return MIDIERR_INVALID;
    std::lock_guard<std::mutex> g(s->lock);
    s->timing.division = division;
    s->timing.remainder = 0;
    return 0;
}

static int streamPrepare(MidiStream s, MidiHeader* h) {
    if (!s || !h || !h->data || h->bufferLength == 0 || h->bytesRecorded > h->bufferLength)
        return MIDIERR_INVALID;
    std::lock_guard<std::mutex> g(s->lock);
    if (h->flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    h->flags |= MHDR_PREPARED;
    return 0;
}

static int streamUnprepare(MidiStream s, MidiHeader* h) {
    if (!s || !h) return MIDIERR_INVALID;
    std::lock_guard<std::mutex> g(s->lock);
    if (h->flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    h->flags &= ~MHDR_PREPARED;
    return 0;
}

static int streamOut(MidiStream s, MidiHeader* h) {
    if (!s || !h) return MIDIERR_INVALID;
    std::lock_guard<std::mutex> g(s->lock);
    if (!(h->flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (h->flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    h->flags = (h->flags & ~MHDR_DONE) | MHDR_INQUEUE;
    h->offset = 0;
    s->queue.push_back(h);
    s->wake.notify_all();
    return 0;
}

static int streamRestart(MidiStream s) {
    if (!s) return MIDIERR_INVALID;
    std::lock_guard<std::mutex> g(s->lock);
    if (!s->running) {
        // Delta times count from the moment playback starts.
        s->running = true;
        s->lastUs = midiClockNow();
        s->haveTarget = false;
        s->wake.notify_all();
    }
    return 0;
}

static int streamStop(MidiStream s) {
    if (!s) return MIDIERR_INVALID;
    std::unique_lock<std::mutex> l(s->lock);
    s->running = false;
    s->giveBack();
    // A notification under way finishes before stop returns; none follows.
    if (std::this_thread::get_id() != s->threadId) s->idle.wait(l, [s] { return !s->inCallback; });
    // Headers the last notification queued are given back as well.
    s->giveBack();
    midiSynthAllNotesOff(s->synth);
    return 0;
}

static int streamClose(MidiStream s) {
    if (!s) return MIDIERR_INVALID;
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->quit = true;
        s->running = false;
        s->giveBack();
        s->wake.notify_all();
    }
    if (s->thread.joinable()) s->thread.join();
    midiSynthAllNotesOff(s->synth);
    delete s;
    return 0;
}

static int streamSetVolume(MidiStream s, uint32_t volume) {
    if (!s) return MIDIERR_INVALID;
    midiSynthSetVolume(s->synth, volume);
    return 0;
}

static const MidiOutput threadOutput = {
    streamOpen,    streamSetTimeDivision, streamPrepare, streamUnprepare, streamOut,
    streamRestart, streamStop,            streamClose,   streamSetVolume,
};

const MidiOutput* threadMidiOutput() { return &threadOutput; }
