// FluidSynth makes sound where the song says: a short song rendered into a
// buffer (no audio device) is silent before its first note-on and loud after.
#include <cmath>

#include "helpers.h"
#include "platform/midi_synth.h"

namespace {

double rms(const std::vector<int16_t>& buf, int rate, double from, double to) {
    size_t a = (size_t)(from * rate) * 2, b = (size_t)(to * rate) * 2;
    double sum = 0;
    for (size_t i = a; i < b && i < buf.size(); i++) sum += (double)buf[i] * buf[i];
    return std::sqrt(sum / (double)(b - a));
}

TEST(Synth, NoteOnsSoundAtTheirTimes) {
    const char* font = findSoundFont();
    if (!font) GTEST_SKIP() << "no General MIDI soundfont installed";
    MidiSynth* synth = createMidiSynth(font);
    ASSERT_NE(synth, nullptr);
    int rate = midiSynthSampleRate(synth);
    // Division 480 at the default tempo: 480 ticks are half a second. Then the
    // tempo doubles, so the second note comes 960 ticks = 0.5 s after the first ends.
    MidiStreamEvent song[] = {
        {0, 0, 0x000000C0},    // program 0 on channel 0
        {480, 0, 0x00703C90},  // 0.5 s: note on
        {240, 0, 0x00003C80},  // 0.75 s: note off
        {0, 0, MEVT_TEMPO << 24 | 250000},
        {2880, 0, 0x00704390},  // 2.25 s: note on
        {480, 0, 0x00004380 | MEVT_F_CALLBACK},
    };
    std::vector<int16_t> buf((size_t)rate * 3 * 2);
    ASSERT_EQ(renderStreamEvents(synth, song, 6, 480, buf.data(), rate * 3), rate * 3);
    destroyMidiSynth(synth);

    EXPECT_LT(rms(buf, rate, 0.0, 0.5), 2.0);  // dither only
    double firstNote = rms(buf, rate, 0.5, 0.6);
    EXPECT_GT(firstNote, 100.0);
    double beforeSecond = rms(buf, rate, 2.15, 2.25);
    double secondNote = rms(buf, rate, 2.25, 2.35);
    EXPECT_GT(secondNote, 100.0);
    EXPECT_GT(secondNote, 4 * beforeSecond);
}

TEST(Synth, TickArithmeticCarriesTheRemainder) {
    MidiTiming t;
    t.division = 3;
    t.tempo = 1000000;  // one second per quarter: a tick is 333333.33 us
    uint64_t total = 0;
    for (int i = 0; i < 3; i++) total += t.ticksToUs(1);
    EXPECT_EQ(total, 1000000u);
    t.division = 0xE728;  // time code: 25 frames of 40 ticks, 1000 us a tick
    t.remainder = 0;
    EXPECT_EQ(t.ticksToUs(1000), 1000000u);
}

}  // namespace
