// The stream player against a fake output that records every call and
// delivers notifications only when the test asks.
#include <cstring>

#include "audio/music.h"
#include "audio/musicplayer.h"
#include "helpers.h"

namespace {

struct FakeOutput {
    std::vector<std::string> calls;
    std::vector<MidiHeader*> queued;
    MidiCallback callback = nullptr;
    MidiHeader* lastDone = nullptr;
    int failOpen = 0;
    int failPrepareAt = -1;  // the n-th prepare call (counting from 0) fails
    int prepares = 0;
    int doneOnStop = 0;  // give back queued chunks through the callback, as some outputs do
    int open = 0;
} fake;

// Only an address to pass around: the fake functions never look behind it.
MidiStream fakeHandle() { return (MidiStream)&fake; }

// The entries are matched by position, so their order must follow the members of MidiOutput.
const MidiOutput fakeOutput = {
    [](MidiStream* out, MidiCallback cb, uintptr_t) {
        fake.calls.push_back("open");
        // The attempt is already in the log, but no callback or handle is given out.
        if (fake.failOpen) return MIDIERR_NODEVICE;
        fake.callback = cb;
        fake.open = 1;
        *out = fakeHandle();
        return 0;
    },
    [](MidiStream, uint16_t division) {
        fake.calls.push_back("division " + std::to_string(division));
        return 0;
    },
    [](MidiStream, MidiHeader* h) {
        fake.calls.push_back("prepare " + std::to_string(h->bufferLength));
        // The count goes up on failure too, so a single value of failPrepareAt fails a single
        // call.
        if (fake.prepares++ == fake.failPrepareAt) return MIDIERR_INVALID;
        h->flags |= MHDR_PREPARED;
        return 0;
    },
    [](MidiStream, MidiHeader* h) {
        // Not logged, so the expected call lists say nothing about unprepared headers.
        h->flags &= ~MHDR_PREPARED;
        return 0;
    },
    [](MidiStream, MidiHeader* h) {
        fake.calls.push_back("out " + std::to_string(h->bytesRecorded));
        fake.queued.push_back(h);
        return 0;
    },
    [](MidiStream) {
        fake.calls.push_back("restart");
        return 0;
    },
    [](MidiStream s) {
        fake.calls.push_back("stop");
        // The queue is emptied before the callbacks run. A chunk queued from inside one would then
        // land in fake.queued and not in the vector being walked.
        std::vector<MidiHeader*> back;
        back.swap(fake.queued);
        if (fake.doneOnStop)
            for (MidiHeader* h : back) fake.callback(s, MOM_DONE, 0, (uintptr_t)h, 0);
        return 0;
    },
    [](MidiStream) {
        fake.calls.push_back("close");
        fake.open = 0;
        return 0;
    },
    [](MidiStream, uint32_t v) {
        char text[32];
        snprintf(text, sizeof text, "volume %08X", v);
        fake.calls.push_back(text);
        return 0;
    },
};

// The first queued chunk has been played.
void fireDone() {
    // An ASSERT in a helper returns from the helper only; the test itself carries on.
    ASSERT_FALSE(fake.queued.empty());
    MidiHeader* h = fake.queued.front();
    // Taken off before the callback, which may queue the next chunk at once.
    fake.queued.erase(fake.queued.begin());
    fake.lastDone = h;
    fake.callback(fakeHandle(), MOM_DONE, 0, (uintptr_t)h, 0);
}

// The marked event in the chunk being played has sounded.
void firePosition() {
    // The chunk stays queued, so for the same chunk this has to come before fireDone.
    ASSERT_FALSE(fake.queued.empty());
    fake.callback(fakeHandle(), MOM_POSITIONCB, 0, (uintptr_t)fake.queued.front(), 0);
}

class Music : public testing::Test {
protected:
    ScratchDir dir;
    void SetUp() override {
        fake = FakeOutput();
        setMusicOutput(&fakeOutput);
    }
    void TearDown() override {
        // Stopped while the fake is still installed, so that the stream is closed by the output
        // that opened it.
        stopMusic();
        setMusicOutput(nullptr);
    }
    std::string song(const char* name, int events, uint8_t note = 60) {
        return dir.write(name, songOfNotes(events, note));
    }
    // Empties the log as it hands it over, so each expectation covers only the calls since the
    // last take.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> c;
        c.swap(fake.calls);
        return c;
    }
};

using Calls = std::vector<std::string>;

TEST_F(Music, ShortSongGoesInOneChunkAndEnds) {
    ASSERT_EQ(startMusic(song("a.mid", 100).c_str()), 1);
    EXPECT_EQ(takeCalls(),
              (Calls{"open", "division 480", "prepare 1200", "out 1200", "restart", "volume FFFFFFFF"}));
    EXPECT_EQ(tickMusic(), 1);
    firePosition();
    EXPECT_EQ(tickMusic(), 0);
    fireDone();
    EXPECT_TRUE(takeCalls().empty());  // nothing left to hand over
    EXPECT_EQ(tickMusic(), 0);
}

TEST_F(Music, LongSongGoesInChunksOfThreeThousand) {
    // 7001 events split into 3000, 3000 and 1001, which is 36000, 36000 and 12012 bytes. Each
    // later chunk is handed over only when the one before it is done.
    ASSERT_EQ(startMusic(song("a.mid", 7001).c_str()), 1);
    MusicPlayer* p = currentMusic();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->totalBytes, 7001 * 12);
    takeCalls();
    fireDone();
    EXPECT_EQ(takeCalls(), (Calls{"prepare 36000", "out 36000"}));
    // A chunk points into the player's own event array, so that array must stay in place while
    // chunks are queued.
    EXPECT_EQ(fake.queued.front()->data, (char*)p->events + 36000);
    fireDone();
    EXPECT_EQ(takeCalls(), (Calls{"prepare 12012", "out 12012"}));
    EXPECT_EQ(tickMusic(), 1);
    firePosition();
    EXPECT_EQ(tickMusic(), 0);
    fireDone();
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(Music, RepeatPlaysTheSameSongWithoutTheFile) {
    std::string path = song("a.mid", 10);
    ASSERT_EQ(startMusic(path.c_str()), 1);
    MusicPlayer* p = currentMusic();
    firePosition();
    fireDone();
    EXPECT_EQ(tickMusic(), 0);
    // With the file gone, the repeat can only succeed from the events already in memory.
    remove(path.c_str());
    takeCalls();
    ASSERT_EQ(startMusic(nullptr), 1);
    EXPECT_EQ(currentMusic(), p);
    EXPECT_EQ(takeCalls(), (Calls{"stop", "close", "open", "division 480", "prepare 120", "out 120",
                                  "restart", "volume FFFFFFFF"}));
    EXPECT_EQ(fake.queued.front()->data, (char*)p->events);
    EXPECT_EQ(tickMusic(), 1);
}

TEST_F(Music, NewSongReplacesThePlayingOne) {
    ASSERT_EQ(startMusic(song("a.mid", 7001).c_str()), 1);
    // Moves the old song on to its second chunk, so that a position left over from it would show
    // in the new one.
    fireDone();
    takeCalls();
    ASSERT_EQ(startMusic(song("b.mid", 20, 70).c_str()), 1);
    EXPECT_EQ(takeCalls(), (Calls{"stop", "close", "open", "division 480", "prepare 240", "out 240",
                                  "restart", "volume FFFFFFFF"}));
    const auto* first = (const MidiStreamEvent*)fake.queued.front()->data;
    // From the top: velocity 0x64 (100), note 0x46 (70), status 0x90.
    EXPECT_EQ(first->event, 0x00644690u);  // the new song's first note, from its start
    EXPECT_EQ(tickMusic(), 1);
}

TEST_F(Music, MusicVolumeReachesThePlayingStreamAndLaterSongs) {
    ASSERT_EQ(startMusic(song("a.mid", 100).c_str()), 1);
    takeCalls();
    setMusicLevel(5);
    // Half of 0xFFFF rounded down is 0x7FFF, given once for each 16-bit half.
    EXPECT_EQ(takeCalls(), (Calls{"volume 7FFF7FFF"}));
    setMusicLevel(0);
    EXPECT_EQ(takeCalls(), (Calls{"volume 00000000"}));
    // The repeat opens a new stream, which must get the level set earlier and not start at full.
    ASSERT_EQ(startMusic(nullptr), 1);
    EXPECT_EQ(takeCalls().back(), "volume 00000000");
    setMusicLevel(99);  // held to full
    EXPECT_EQ(takeCalls(), (Calls{"volume FFFFFFFF"}));
}

TEST_F(Music, StopTwiceAndTickAfterStop) {
    ASSERT_EQ(startMusic(song("a.mid", 10).c_str()), 1);
    takeCalls();
    stopMusic();
    EXPECT_EQ(takeCalls(), (Calls{"stop", "close"}));
    EXPECT_EQ(currentMusic(), nullptr);
    stopMusic();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(tickMusic(), 0);
    // Stopping drops the song, unlike reaching its end, so there is nothing left to repeat.
    EXPECT_EQ(startMusic(nullptr), 0);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(Music, NothingToPlay) {
    EXPECT_EQ(startMusic(nullptr), 0);
    EXPECT_EQ(startMusic((dir.path + "/missing.mid").c_str()), 0);
    // A valid file whose events all fall away in conversion. It is turned down before the output
    // is opened.
    Bytes onlyText;
    ev(onlyText, 0, {0xFF, 0x01, 2, 'h', 'i'});
    ev(onlyText, 10, {0xFF, 0x51, 2, 0x07, 0xA1});  // a tempo event too short to use
    endOfTrack(onlyText, 100);
    EXPECT_EQ(startMusic(dir.write("text.mid", midiFile(0, 480, {onlyText})).c_str()), 0);
    EXPECT_EQ(currentMusic(), nullptr);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(tickMusic(), 0);
}

TEST_F(Music, NoOutputMeansSilenceAndARetryEachTick) {
    fake.failOpen = 1;
    // The result says that a song is loaded, not that it sounds. The 0 from tickMusic is what
    // tells the caller to try again.
    EXPECT_EQ(startMusic(song("a.mid", 10).c_str()), 1);
    EXPECT_EQ(takeCalls(), Calls{"open"});
    EXPECT_EQ(tickMusic(), 0);
    fake.failOpen = 0;
    EXPECT_EQ(startMusic(nullptr), 1);
    EXPECT_EQ(tickMusic(), 1);
}

TEST_F(Music, AChunkThatCannotBeQueuedEndsTheSong) {
    // Call 0 is the first chunk, made by startMusic; call 1 comes from the done notification.
    fake.failPrepareAt = 1;
    ASSERT_EQ(startMusic(song("a.mid", 7001).c_str()), 1);
    EXPECT_EQ(tickMusic(), 1);
    fireDone();
    EXPECT_EQ(tickMusic(), 0);  // the game tick starts it again
    // The count is already past 0, so no later prepare fails.
    fake.failPrepareAt = 0;
    fake.prepares = 1;
    EXPECT_EQ(startMusic(nullptr), 1);
    EXPECT_EQ(tickMusic(), 1);
}

TEST_F(Music, NotificationsDuringStopAreIgnored) {
    // The stop now gives the queued chunk back as done. A player that answered would queue the
    // next 36000 bytes, and a prepare and an out would show in the log.
    fake.doneOnStop = 1;
    ASSERT_EQ(startMusic(song("a.mid", 7001).c_str()), 1);
    takeCalls();
    stopMusic();
    EXPECT_EQ(takeCalls(), (Calls{"stop", "close"}));  // no chunk queued by the stop's notification
}

TEST_F(Music, ForeignHeadersAndOtherMessagesAreIgnored) {
    ASSERT_EQ(startMusic(song("a.mid", 7001).c_str()), 1);
    takeCalls();
    // Never queued by the player. If its position message counted, the tick would return 0; if its
    // done message counted, another chunk would be logged.
    MidiHeader other;
    fake.callback(fakeHandle(), MOM_POSITIONCB, 0, (uintptr_t)&other, 0);
    fake.callback(fakeHandle(), MOM_DONE, 0, (uintptr_t)&other, 0);
    fake.callback(fakeHandle(), MOM_OPEN, 0, (uintptr_t)fake.queued.front(), 0);
    EXPECT_EQ(tickMusic(), 1);
    EXPECT_TRUE(takeCalls().empty());
}

// Makes one unlinked event; the caller sets next. Without a payload the length is 0 and the
// pointer stays null.
MidiEvent* node(int32_t time, uint8_t status, uint8_t d1, uint8_t d2, Bytes payload = {}) {
    auto* e = new MidiEvent{time, status, d1, d2, (int32_t)payload.size(), nullptr, nullptr};
    if (!payload.empty()) {
        e->payload = (uint8_t*)malloc(payload.size());
        memcpy(e->payload, payload.data(), payload.size());
    }
    return e;
}

TEST(StreamEvents, ConvertsChannelAndTempoEventsAndDropsTheRest) {
    MidiEvent* list[] = {
        node(0, 0xC2, 7, 0),
        node(100, 0xFF, 0x01, 0, {'x'}),
        node(480, 0xFF, 0x51, 0, {0x07, 0xA1, 0x20}),
        node(480, 0xFF, 0x51, 0, {0x07, 0xA1}),  // too short: dropped
        node(500, 0xF0, 0, 0, {0x7E, 0xF7}),
        node(960, 0x93, 64, 127),
        node(2000, 0xFF, 0x2F, 0),
    };
    for (size_t i = 0; i + 1 < std::size(list); i++) list[i]->next = list[i + 1];
    MusicPlayer player;
    buildStreamEvents(&player, list[0]);
    // Freed before the checks, so the converted events must not point into the list.
    freeMidiEvents(list[0]);
    ASSERT_EQ(player.ready, 1);
    ASSERT_EQ(player.totalBytes, 36);
    // Deltas are counted between the events that are kept: 480 - 0, then 960 - 480, whatever was
    // dropped between. The status is in the low byte with the data bytes above it; a tempo has 1
    // in the top byte and 0x07A120, or 500000, below. The callback flag adds 0x40 to the last top
    // byte.
    MidiStreamEvent want[] = {
        {0, 0, 0x000007C2},
        {480, 0, 0x0107A120},
        {480, 0, 0x407F4093},  // the last one carries the callback flag
    };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(player.events[i].deltaTime, want[i].deltaTime);
        EXPECT_EQ(player.events[i].streamId, 0u);
        EXPECT_EQ(player.events[i].event, want[i].event);
    }
    free(player.events);
}

TEST(StreamEvents, NothingConvertibleLeavesThePlayerNotReady) {
    MidiEvent* text = node(0, 0xFF, 0x01, 0, {'x'});
    MusicPlayer player;
    buildStreamEvents(&player, text);
    freeMidiEvents(text);
    EXPECT_EQ(player.ready, 0);
    EXPECT_EQ(player.events, nullptr);
    // Called on a player that has no events and no open stream: it must return 1 without needing
    // either.
    EXPECT_EQ(queueNextChunk(&player), 1);
}

}  // namespace
