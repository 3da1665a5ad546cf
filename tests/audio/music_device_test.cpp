// Music through the real path: the synthesizer's samples go to the same
// OpenAL device as the effects. OpenAL Soft's wave output records what it
// mixes, so a child process with that output plays a song and the parent
// measures the recording. Also: one log line says what music plays through.
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/music.h"
#include "audio/soundsystem.h"
#include "helpers.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"

namespace {

// A piano chord held for a second, then a rest of half a second.
Bytes chordSong() {
    Bytes t;
    ev(t, 0, {0xC0, 0});
    for (uint8_t note : {60, 64, 67}) ev(t, 0, {0x90, note, 100});
    ev(t, 960, {0x80, 60, 0});
    ev(t, 0, {0x80, 64, 0});
    ev(t, 0, {0x80, 67, 0});
    ev(t, 480, {0xB0, 7, 100});  // the loop point, after the rest
    endOfTrack(t);
    return midiFile(0, 480, {t});
}

// The 16-bit samples of a RIFF/WAVE file's data chunk; empty when unreadable.
std::vector<int16_t> wavSamples(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto le32 = [&](size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
    };
    std::vector<int16_t> out;
    if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) != 0) return out;
    for (size_t at = 12; at + 8 <= b.size();) {
        size_t size = le32(at + 4);
        size_t body = at + 8;
        if (memcmp(&b[at], "data", 4) == 0) {
            size = std::min(size, b.size() - body);
            for (size_t i = 0; i + 1 < size; i += 2)
                out.push_back(int16_t(b[body + i] | b[body + i + 1] << 8));
            break;
        }
        at = body + size + (size & 1);
    }
    return out;
}

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

TEST(MusicDevice, SongIsHeardOnTheEffectsDevice) {
    if (!findSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    if (getenv("GD_MUSIC_CHILD")) {
        // The game's order: sound system, songs repeated by the tick, shut-down.
        ScratchDir dir;
        std::string song = dir.write("chord.mid", chordSong());
        auto* sound = new SoundSystem;
        ASSERT_EQ(sound->active, 1);
        ASSERT_EQ(startMusic(song.c_str()), 1);
        // The soundfont loads on the player thread; the song starts once it has.
        auto loading = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!midiOutSettled() && std::chrono::steady_clock::now() < loading)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        while (std::chrono::steady_clock::now() < until) {
            if (!tickMusic()) startMusic(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        delete sound;
        return;
    }
    ScratchDir dir;
    std::string wave = dir.path + "/music.wav", log = dir.path + "/log.txt";
    dir.files.push_back(wave);
    dir.files.push_back(log);
    std::string conf = dir.write("alsoft.conf",
                                 "[general]\ndrivers = wave\nsample-type = int16\n"
                                 "[wave]\nfile = " +
                                     wave + "\n");
    ASSERT_EQ(runTestInChild("MusicDevice.SongIsHeardOnTheEffectsDevice",
                             {"GD_MUSIC_CHILD=1", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf}, log),
              0);
    std::ifstream f(log);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Music: FluidSynth with "), std::string::npos) << text;

    std::vector<int16_t> samples = wavSamples(wave);
    ASSERT_GT(samples.size(), 44100u * 2);  // over a second of stereo
    // A chord at velocity 100 through the default gain is far above silence
    // (about -30 dBFS); an output that drops the music records zeros.
    double level = rms(samples);
    RecordProperty("music_rms", std::to_string(level));
    EXPECT_GT(level, 100.0) << text;
}

// Without a current OpenAL context the music has nowhere to go: the log says
// so once, and songs still end and repeat in silence.
TEST(MusicDevice, NoContextMeansOneLineAndSilentSongs) {
    ScratchDir dir;
    std::string song = dir.write("chord.mid", chordSong());
    midiOutShutdown();
    testing::internal::CaptureStdout();
    ASSERT_EQ(startMusic(song.c_str()), 1);
    ASSERT_EQ(startMusic(nullptr), 1);
    stopMusic();
    std::string out = testing::internal::GetCapturedStdout();
    midiOutShutdown();
    std::string expected = findSoundFont()
                               ? "No music: no sound device\n"
                               : "No music: no General MIDI soundfont (tried " + soundFontPaths() + ")\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
