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

#ifdef __linux__
#include <pthread.h>
#endif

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
// stream, so one synthesizer serves all streams. The first stream's own
// thread makes it, so the game's first frame never waits for the soundfont;
// midiOutShutdown releases it.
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

// *made: this call loaded the soundfont (and took that long).
static MidiSynth* acquireSynth(bool* made) {
    *made = false;
    int mode = outMode.load();
    if (mode == MIDI_OUT_SILENT) return nullptr;
    std::lock_guard<std::mutex> g(synthLock);
    if (synthTried != mode + 1) {
        *made = true;
        closeMidiAl();
        destroyMidiSynth(sharedSynth);
        sharedSynth = mode == MIDI_OUT_AUTO ? makeAudibleSynth() : createMidiSynth(findSoundFont());
        synthTried = mode + 1;
    }
    return sharedSynth;
}

bool midiOutSettled() {
    std::lock_guard<std::mutex> g(synthLock);
    return synthTried != 0 || outMode.load() == MIDI_OUT_SILENT;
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
    bool played = false;      // an event has been played since the restart
    uint64_t targetUs = 0;
    uint64_t lastUs = 0;          // when the previous event was due
    uint64_t startUs = 0;         // when playback (re)started
    uint64_t renderedFrames = 0;  // frames queued to OpenAL since then
    MidiTiming timing;
    MidiCallback callback = nullptr;
    uintptr_t instance = 0;
    MidiSynth* synth = nullptr;  // set by the thread once it has one
    bool audible = false;        // the synthesizer's output goes to OpenAL
    bool haveVolume = false;     // a volume was set before the synthesizer was ready
    uint32_t volume = 0;
    int16_t block[2 * MIDI_AL_BLOCK_FRAMES];

    void run();
    void runByClock(std::unique_lock<std::mutex>& l);
    void renderAhead(std::unique_lock<std::mutex>& l);
    void renderBlock(std::unique_lock<std::mutex>& l);
    bool nextEvent(std::unique_lock<std::mutex>& l, const MidiStreamEvent** ev);
    void playEvent(std::unique_lock<std::mutex>& l);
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

// The event at the queue's head with its due time in targetUs; headers
// played to their end are handed back on the way. False: nothing queued.
bool MidiStreamRec::nextEvent(std::unique_lock<std::mutex>& l, const MidiStreamEvent** ev) {
    while (running && !queue.empty()) {
        MidiHeader* h = queue.front();
        if (h->offset + sizeof(MidiStreamEvent) > h->bytesRecorded) {
            queue.pop_front();
            haveTarget = false;
            h->flags = (h->flags & ~MHDR_INQUEUE) | MHDR_DONE;
            notify(l, MOM_DONE, h);
            continue;
        }
        *ev = (const MidiStreamEvent*)(h->data + h->offset);
        if (!haveTarget) {
            targetUs = lastUs + timing.ticksToUs((*ev)->deltaTime);
            haveTarget = true;
        }
        return true;
    }
    return false;
}

// Plays the head event (nextEvent has just returned it).
void MidiStreamRec::playEvent(std::unique_lock<std::mutex>& l) {
    MidiHeader* h = queue.front();
    const auto* ev = (const MidiStreamEvent*)(h->data + h->offset);
    lastUs = targetUs;
    haveTarget = false;
    played = true;
    h->offset += sizeof(MidiStreamEvent);
    uint32_t word = ev->event;
    if (midiEventType(word) == MEVT_SHORTMSG) midiSynthShortMessage(synth, midiEventData(word));
    else if (midiEventType(word) == MEVT_TEMPO) timing.tempo = midiEventData(word);
    if (word & MEVT_F_CALLBACK) notify(l, MOM_POSITIONCB, h);
}

static bool onSystemClock() { return clockSource.load() == systemClock; }

// No sound to make: events are played when the clock says they are due,
// and the thread sleeps until then or until something changes.
void MidiStreamRec::runByClock(std::unique_lock<std::mutex>& l) {
    const MidiStreamEvent* ev = nullptr;
    if (!nextEvent(l, &ev)) {
        // A notification unlocks: look again before sleeping.
        if (!quit && !(running && (audible || !queue.empty()))) wake.wait(l);
        return;
    }
    uint64_t now = midiClockNow();
    if (now < targetUs) {
        // Another clock (a test's) may run ahead of the wait: look again soon.
        uint64_t wait = targetUs - now;
        if (!onSystemClock()) wait = std::min<uint64_t>(wait, 20000);
        wake.wait_for(l, std::chrono::microseconds(wait));
        return;
    }
    playEvent(l);
}

// One block: every event due inside it is applied at its own frame.
void MidiStreamRec::renderBlock(std::unique_lock<std::mutex>& l) {
    const uint64_t rate = (uint64_t)midiSynthSampleRate(synth);
    int done = 0;
    while (done < MIDI_AL_BLOCK_FRAMES) {
        int until = MIDI_AL_BLOCK_FRAMES;
        const MidiStreamEvent* ev = nullptr;
        if (!quit && nextEvent(l, &ev)) {
            uint64_t due = targetUs > startUs ? (targetUs - startUs) * rate / 1000000 : 0;
            if (due < renderedFrames + done) due = renderedFrames + done;
            if (due < renderedFrames + MIDI_AL_BLOCK_FRAMES) {
                until = (int)(due - renderedFrames);
                if (until == done) {
                    playEvent(l);
                    continue;
                }
            }
        }
        midiSynthRender(synth, block + 2 * done, until - done);
        done = until;
    }
    renderedFrames += MIDI_AL_BLOCK_FRAMES;
    queueMidiAl(block);
}

// Sound to make: the song is rendered ahead into the source's queue, in
// sample time, and the thread sleeps until two blocks have played out.
void MidiStreamRec::renderAhead(std::unique_lock<std::mutex>& l) {
    constexpr int wanted = 2;
    int toNext = MIDI_AL_BLOCK_FRAMES;
    int room = midiAlRoom(&toNext);
    if (room < wanted) {
        const int rate = midiSynthSampleRate(synth);
        uint64_t frames = (uint64_t)toNext + (uint64_t)(wanted - 1 - room) * MIDI_AL_BLOCK_FRAMES;
        wake.wait_for(l, std::chrono::microseconds(frames * 1000000 / rate + 1000));
        return;
    }
    for (int i = 0; i < room && running && audible && !quit; i++) renderBlock(l);
}

void MidiStreamRec::run() {
#ifdef __linux__
    pthread_setname_np(pthread_self(), "gd-music");  // for top and thread audits
#endif
    // The soundfont loads here, not on the thread that opened the stream.
    bool made = false;
    MidiSynth* got = acquireSynth(&made);
    bool hear = got && midiAlOpen();
    std::unique_lock<std::mutex> l(lock);
    synth = got;
    audible = hear;
    if (haveVolume) midiSynthSetVolume(synth, volume);
    // The song starts once the synthesizer is ready, not in a rush of
    // everything that fell due while the soundfont loaded.
    if (made && running && !played) startUs = lastUs = midiClockNow();
    while (!quit) {
        if (running && audible) renderAhead(l);
        else runByClock(l);
    }
}

static int streamOpen(MidiStream* out, MidiCallback callback, uintptr_t instance) {
    if (!out) return MIDIERR_INVALID;
    auto* s = new MidiStreamRec;
    s->callback = callback;
    s->instance = instance;
    std::lock_guard<std::mutex> g(s->lock);
    s->thread = std::thread([s] { s->run(); });
    s->threadId = s->thread.get_id();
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
        s->startUs = s->lastUs = midiClockNow();
        s->renderedFrames = 0;
        s->played = false;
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
    midiSynthAllNotesOff(s->synth);  // the thread has ended: no lock needed
    delete s;
    return 0;
}

static int streamSetVolume(MidiStream s, uint32_t volume) {
    if (!s) return MIDIERR_INVALID;
    std::lock_guard<std::mutex> g(s->lock);
    s->volume = volume;
    s->haveVolume = true;
    midiSynthSetVolume(s->synth, volume);
    return 0;
}

static const MidiOutput threadOutput = {
    streamOpen, streamSetTimeDivision, streamPrepare,   streamUnprepare, streamOut, streamRestart,
    streamStop, streamClose,           streamSetVolume,
};

const MidiOutput* threadMidiOutput() { return &threadOutput; }
