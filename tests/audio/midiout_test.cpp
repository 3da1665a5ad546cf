// The thread-based stream output, silent, on a clock the test moves by hand.
// Waits are on conditions with a generous timeout; the assertions are about
// order and content.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/music.h"
#include "audio/musicplayer.h"
#include "helpers.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"

namespace {

std::atomic<uint64_t> handClock{0};
uint64_t readHandClock() { return handClock.load(); }
// A clock that jumps a second ahead at every look, so nothing waits.
std::atomic<uint64_t> racingClock{0};
uint64_t readRacingClock() { return racingClock.fetch_add(1000000); }

struct Note {
    unsigned message;
    MidiHeader* header;
};

struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Note> notes;

    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> l(lock);
        return changed.wait_for(l, std::chrono::seconds(30), [&] { return notes.size() >= count; });
    }
    size_t size() {
        std::lock_guard<std::mutex> g(lock);
        return notes.size();
    }
} recorder;

void record(MidiStream, unsigned message, uintptr_t, uintptr_t p1, uintptr_t) {
    std::lock_guard<std::mutex> g(recorder.lock);
    recorder.notes.push_back({message, (MidiHeader*)p1});
    recorder.changed.notify_all();
}

// The song's last event has been played (generous timeout).
bool waitForSongEnd() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (tickMusic() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return tickMusic() == 0;
}

class ThreadOutput : public testing::Test {
protected:
    const MidiOutput* o = threadMidiOutput();
    MidiStream s = nullptr;
    void SetUp() override {
        setMidiOutMode(MIDI_OUT_SILENT);
        handClock = 0;
        setMidiClock(readHandClock);
        std::lock_guard<std::mutex> g(recorder.lock);
        recorder.notes.clear();
    }
    void TearDown() override {
        if (s) o->close(s);
        setMidiClock(nullptr);
        setMidiOutMode(MIDI_OUT_AUTO);
    }
    void queue(MidiHeader& h, MidiStreamEvent* events, int count) {
        h.data = (char*)events;
        h.bufferLength = h.bytesRecorded = count * sizeof(MidiStreamEvent);
        ASSERT_EQ(o->prepareHeader(s, &h), 0);
        ASSERT_EQ(o->out(s, &h), 0);
    }
    // Nothing is due yet: give the thread a moment, it must stay quiet.
    void expectQuiet(size_t count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(recorder.size(), count);
    }
};

TEST_F(ThreadOutput, PlaysChunksInOrderAtTheirTimes) {
    ASSERT_EQ(o->open(&s, record, 0), 0);
    ASSERT_EQ(o->setTimeDivision(s, 480), 0);
    MidiStreamEvent first[] = {{0, 0, 0x00643C90}, {480, 0, 0x00003C80}};
    // Half the tempo from the start of the second chunk: 960 ticks of 250000 us.
    MidiStreamEvent second[] = {{0, 0, MEVT_TEMPO << 24 | 250000}, {960, 0, 0x00643C90 | MEVT_F_CALLBACK}};
    MidiHeader h1, h2;
    queue(h1, first, 2);
    queue(h2, second, 2);
    EXPECT_EQ(o->unprepareHeader(s, &h1), MIDIERR_STILLPLAYING);
    handClock = 10000000;
    expectQuiet(0);  // paused until restart
    ASSERT_EQ(o->restart(s), 0);
    handClock += 499999;  // 480 ticks at the default 500000 us per quarter are 500000 us
    expectQuiet(0);
    handClock += 1;
    ASSERT_TRUE(recorder.waitFor(1));
    handClock += 499999;
    expectQuiet(1);
    handClock += 1;
    ASSERT_TRUE(recorder.waitFor(3));
    std::lock_guard<std::mutex> g(recorder.lock);
    ASSERT_EQ(recorder.notes.size(), 3u);
    EXPECT_EQ(recorder.notes[0].message, MOM_DONE);
    EXPECT_EQ(recorder.notes[0].header, &h1);
    EXPECT_EQ(recorder.notes[1].message, MOM_POSITIONCB);
    EXPECT_EQ(recorder.notes[1].header, &h2);
    EXPECT_EQ(recorder.notes[2].message, MOM_DONE);
    EXPECT_EQ(recorder.notes[2].header, &h2);
    EXPECT_TRUE(h1.flags & MHDR_DONE);
    EXPECT_FALSE(h2.flags & MHDR_INQUEUE);
}

TEST_F(ThreadOutput, StopGivesBackChunksAndNothingFollows) {
    ASSERT_EQ(o->open(&s, record, 0), 0);
    MidiStreamEvent events[] = {{96, 0, 0x00643C90 | MEVT_F_CALLBACK}};
    MidiHeader h;
    queue(h, events, 1);
    ASSERT_EQ(o->restart(s), 0);
    ASSERT_EQ(o->stop(s), 0);
    EXPECT_FALSE(h.flags & MHDR_INQUEUE);
    EXPECT_EQ(o->unprepareHeader(s, &h), 0);
    handClock = 100000000;
    expectQuiet(0);
    ASSERT_EQ(o->close(s), 0);
    s = nullptr;
    EXPECT_EQ(recorder.size(), 0u);
}

TEST_F(ThreadOutput, RefusesHeadersItCannotPlay) {
    ASSERT_EQ(o->open(&s, record, 0), 0);
    MidiHeader empty;
    EXPECT_NE(o->prepareHeader(s, &empty), 0);
    MidiStreamEvent events[] = {{0, 0, 0}};
    MidiHeader h;
    h.data = (char*)events;
    h.bufferLength = h.bytesRecorded = sizeof events;
    EXPECT_EQ(o->out(s, &h), MIDIERR_UNPREPARED);
    EXPECT_EQ(o->unprepareHeader(s, &h), 0);  // never prepared: no error
}

// Whole songs through the music player on the real thread: the song runs to
// its end chunk by chunk, repeats, and is stopped and replaced midway.
TEST_F(ThreadOutput, StartStopCyclesThroughTheMusicPlayer) {
    setMidiClock(readRacingClock);
    ScratchDir dir;
    std::string longSong = dir.write("long.mid", songOfNotes(7001));
    std::string shortSong = dir.write("short.mid", songOfNotes(50));
    ASSERT_EQ(startMusic(longSong.c_str()), 1);
    EXPECT_TRUE(waitForSongEnd());
    MusicPlayer* p = currentMusic();
    EXPECT_EQ(p->sentBytes, p->totalBytes);
    for (int i = 0; i < 20; i++) {
        // A new song, a repeat after its end, a repeat cutting in midway, a stop midway.
        const std::string& song = (i / 4) % 2 ? shortSong : longSong;
        ASSERT_EQ(startMusic(i % 4 == 0 ? song.c_str() : nullptr), 1);
        if (i % 4 == 1) {
            EXPECT_TRUE(waitForSongEnd());
        }
        if (i % 4 == 3) stopMusic();
    }
    stopMusic();
    stopMusic();
    EXPECT_EQ(tickMusic(), 0);
}

// The same, with the events reaching FluidSynth from the player thread.
TEST_F(ThreadOutput, SongsDriveTheSynthesizerFromThePlayerThread) {
    if (!findSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    setMidiOutMode(MIDI_OUT_SYNTH);
    setMidiClock(readRacingClock);
    ScratchDir dir;
    std::string path = dir.write("song.mid", songOfNotes(4000));
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(startMusic(i ? nullptr : path.c_str()), 1);
        EXPECT_TRUE(waitForSongEnd());
    }
    stopMusic();
    midiOutShutdown();
}

}  // namespace
