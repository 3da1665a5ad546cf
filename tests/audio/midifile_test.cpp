#include <cstring>

#include "audio/midifile.h"
#include "helpers.h"
#include "tests/pack/oddfiles.h"

namespace {

// Owns the list, so hand it on by reference: a copy would free the same events twice. After a
// refused file the list is null and freeMidiEvents is still called with it.
struct Loaded {
    MidiEvent* list = nullptr;
    uint16_t division = 0;
    ~Loaded() { freeMidiEvents(list); }
    // The pointers are borrowed and die with this object. A null list gives an empty vector.
    std::vector<MidiEvent*> all() const {
        std::vector<MidiEvent*> v;
        for (MidiEvent* e = list; e; e = e->next) v.push_back(e);
        return v;
    }
};

// Each call rewrites the same song.mid. The out argument must still be empty, because a list
// already in it would be overwritten without being freed.
void load(ScratchDir& dir, const Bytes& file, Loaded& out) {
    std::string path = dir.write("song.mid", file);
    out.list = loadMidiFile(path.c_str(), &out.division);
}

TEST(MidiFile, FormatZeroKeepsFileOrderWithRunningTimes) {
    Bytes t;
    ev(t, 0, {0xC0, 5});            // program change: one data byte
    ev(t, 100, {0x90, 60, 100});    // note on
    ev(t, 20, {62, 90});            // running status
    ev(t, 0x0FFFFFFF, {0xD0, 33});  // four-byte delta, channel pressure
    ev(t, 5, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
    ev(t, 1, {0xFF, 0x01, 4, 'a', 'b', 'c', 'd'});
    ev(t, 1, {0x85, 60, 0});
    endOfTrack(t);
    ScratchDir dir;
    Loaded song;
    load(dir, midiFile(0, 480, {t}), song);
    ASSERT_NE(song.list, nullptr);
    EXPECT_EQ(song.division, 480);
    auto e = song.all();
    ASSERT_EQ(e.size(), 8u);
    struct Want {
        int32_t time;
        int status, d1, d2, length;
    } want[] = {
        {0, 0xC0, 5, 0, 0},
        {100, 0x90, 60, 100, 0},
        {120, 0x90, 62, 90, 0},
        {120 + 0x0FFFFFFF, 0xD0, 33, 0, 0},
        {125 + 0x0FFFFFFF, 0xFF, 0x51, 0, 3},
        {126 + 0x0FFFFFFF, 0xFF, 0x01, 0, 4},
        {127 + 0x0FFFFFFF, 0x85, 60, 0, 0},
        {127 + 0x0FFFFFFF, 0xFF, 0x2F, 0, 0},
    };
    for (size_t i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i]->time, want[i].time);
        EXPECT_EQ(e[i]->status, want[i].status);
        EXPECT_EQ(e[i]->data1, want[i].d1);
        EXPECT_EQ(e[i]->data2, want[i].d2);
        EXPECT_EQ(e[i]->length, want[i].length);
    }
    EXPECT_EQ(0, memcmp(e[4]->payload, "\x07\xA1\x20", 3));
    EXPECT_EQ(0, memcmp(e[5]->payload, "abcd", 4));
}

TEST(MidiFile, FormatOneMergesByTimeLowerTrackFirst) {
    Bytes t0, t1;
    ev(t0, 0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
    ev(t0, 480, {0xFF, 0x06, 1, 'X'});
    endOfTrack(t0);
    ev(t1, 240, {0x91, 50, 80});
    ev(t1, 240, {0x81, 50, 0});
    ev(t1, 10, {0x91, 52, 80});
    endOfTrack(t1);
    ScratchDir dir;
    Loaded song;
    load(dir, midiFile(1, 96, {t0, t1}), song);
    ASSERT_NE(song.list, nullptr);
    std::vector<std::pair<int32_t, int>> got;
    for (MidiEvent* e : song.all()) got.push_back({e->time, e->status == 0xFF ? e->data1 : e->status});
    std::vector<std::pair<int32_t, int>> want = {{0, 0x51},   {240, 0x91}, {480, 0x06}, {480, 0x2F},
                                                 {480, 0x81}, {490, 0x91}, {490, 0x2F}};
    EXPECT_EQ(got, want);
}

TEST(MidiFile, EndOfTrackIgnoresTheRestOfTheChunk) {
    Bytes t;
    ev(t, 0, {0x90, 60, 100});
    endOfTrack(t, 10);
    ev(t, 10, {0x80, 60, 0});  // after the end: never read
    ScratchDir dir;
    Loaded song;
    load(dir, midiFile(0, 480, {t}), song);
    // The end of track is itself kept as an event, hence two and not one.
    ASSERT_EQ(song.all().size(), 2u);
    EXPECT_EQ(song.all()[1]->data1, 0x2F);
}

TEST(MidiFile, DataBytesBeforeAnyStatusAreSkipped) {
    Bytes t;
    // The track begins 00 3C 00 90 3D 64. Once 3C is dropped, the next 00 must be read as a delta;
    // dropping one byte more would make 90 3D the delta and lose the note.
    ev(t, 0, {60});  // a stray data byte: only it is consumed
    ev(t, 0, {0x90, 61, 100});
    endOfTrack(t);
    ScratchDir dir;
    Loaded song;
    load(dir, midiFile(0, 480, {t}), song);
    ASSERT_NE(song.list, nullptr);
    EXPECT_EQ(song.list->status, 0x90);
    EXPECT_EQ(song.list->data1, 61);
}

TEST(MidiFile, RefusedFiles) {
    Bytes t;
    ev(t, 0, {0x90, 60, 100});
    endOfTrack(t);
    Bytes wrongType = midiFile(0, 480, {t});
    wrongType[0] = 'X';
    Bytes cutHeader = midiFile(0, 480, {t});
    cutHeader.resize(10);
    Bytes cutChunk = midiFile(0, 480, {t});
    cutChunk.pop_back();  // the chunk announces one byte more than the file holds
    Bytes missingTrack = midiFile(0, 480, {t});
    missingTrack[11] = 2;  // two tracks announced, one present
    Bytes hugeChunk = midiFile(0, 480, {t});
    hugeChunk[18] = 0xFF;  // length 0xFF00000B
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"format 2", midiFile(2, 480, {t})},
        {"header length 7", midiFile(0, 480, {t}, 7)},
        {"wrong chunk type", wrongType},
        {"short header", cutHeader},
        {"short chunk", cutChunk},
        {"missing track", missingTrack},
        {"chunk longer than the file", hugeChunk},
        {"no tracks", midiFile(0, 480, {})},
        {"empty track", midiFile(0, 480, {Bytes()})},
    };
    ScratchDir dir;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded song;
        load(dir, c.file, song);
        EXPECT_EQ(song.list, nullptr);
    }
    uint16_t division = 7;
    EXPECT_EQ(loadMidiFile("/nonexistent/song.mid", &division), nullptr);
    EXPECT_EQ(loadMidiFile(nullptr, &division), nullptr);
    EXPECT_EQ(division, 7);
}

// Something other than a regular file at a song's path is refused at once
// with a message: a FIFO with no writer would otherwise block the game.
TEST(MidiFile, OddFilesAreRefusedWithoutBlocking) {
    ScratchDir dir;
    const std::string path = dir.path + "/song.mid";
    // The path is not made through dir.write, so it is listed by hand for removal.
    dir.files.push_back(path);
    oddfiles::TimeLimit limit(10);
    for (oddfiles::Kind k : {oddfiles::FIFO, oddfiles::DEV_ZERO, oddfiles::FOLDER}) {
        SCOPED_TRACE(oddfiles::kindName(k));
        ASSERT_TRUE(oddfiles::make(path, k));
        uint16_t division = 7;
        testing::internal::CaptureStdout();
        EXPECT_EQ(loadMidiFile(path.c_str(), &division), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot read music file " + path + "\n");
        EXPECT_EQ(division, 7);
    }
}

// An event cut off by the end of the track data ends the track there; the
// events before it are kept and nothing past the data is read.
TEST(MidiFile, TruncatedEventsEndTheTrack) {
    struct Case {
        const char* name;
        Bytes tail;
    } cases[] = {
        {"delta runs out", {0x81, 0x80}},
        {"note without data2", {0x00, 0x90, 60}},
        {"status without data", {0x00, 0x90}},
        {"meta without type", {0x00, 0xFF}},
        {"meta length runs out", {0x00, 0xFF, 0x01, 0x85}},
        {"meta payload past the end", {0x00, 0xFF, 0x01, 0x10, 'a', 'b'}},
        {"sysex payload past the end", {0x00, 0xF0, 0x05, 0x7E, 0x7F}},
    };
    ScratchDir dir;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes t;
        ev(t, 5, {0x90, 60, 100});
        t.insert(t.end(), c.tail.begin(), c.tail.end());
        Loaded song;
        load(dir, midiFile(0, 480, {t}), song);
        ASSERT_EQ(song.all().size(), 1u);
        EXPECT_EQ(song.list->time, 5);
        EXPECT_EQ(song.list->data2, 100);
    }
}

TEST(MidiFile, ReadVarLenBounds) {
    uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 0x81};
    MidiTrack track = {bytes, sizeof bytes};
    uint32_t pos = 0;
    int ok = 1;
    EXPECT_EQ(readVarLen(&track, &pos, &ok), 0x0FFFFFFFu);
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(ok, 1);
    // 0x81 asks for another byte, but the array ends there. The position stops at the size, 5, and
    // ok is cleared.
    readVarLen(&track, &pos, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(pos, 5u);
}

// A number goes on for as long as its bytes carry the top bit, past the
// usual four; the value wraps in 32 bits.
TEST(MidiFile, LongVariableLengthNumbersAreReadToTheirEnd) {
    // The first number is four empty groups and a 5. The second takes six bytes, and its leading 1
    // ends up shifted by 5 * 7 = 35 bits, out of the 32-bit value.
    uint8_t bytes[] = {0x80, 0x80, 0x80, 0x80, 0x05, 0x81, 0x80, 0x80, 0x80, 0x80, 0x01};
    MidiTrack track = {bytes, sizeof bytes};
    uint32_t pos = 0;
    int ok = 1;
    EXPECT_EQ(readVarLen(&track, &pos, &ok), 5u);
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(readVarLen(&track, &pos, &ok), 1u);  // 2^35 + 1, wrapped
    EXPECT_EQ(pos, 11u);
    EXPECT_EQ(ok, 1);

    Bytes t;
    ev(t, 5, {0x90, 60, 100});
    // Written raw because putVar uses the shortest form, a single byte for 7. The note off then
    // falls at 5 + 7 = 12.
    putBytes(t, {0x80, 0x80, 0x80, 0x80, 0x07, 0x80, 61, 0});  // a five-byte delta of 7
    endOfTrack(t);
    ScratchDir dir;
    Loaded song;
    load(dir, midiFile(0, 480, {t}), song);
    auto e = song.all();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1]->time, 12);
    EXPECT_EQ(e[1]->status, 0x80);
    EXPECT_EQ(e[1]->data1, 61);
}

}  // namespace
