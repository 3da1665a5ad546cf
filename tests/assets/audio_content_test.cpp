// The generated sounds and songs, checked the way the game reads them: every
// WAV through ALUT, every song through our MIDI reader. Runs on the staged
// tree the build writes (gdassets output plus the hand-written files).
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/midifile.h"

namespace {

const std::string TREE = std::string(GD_BINARY_DIR) + "/stage_tree/";

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Decoded {
    bool ok = false;
    ALenum format = 0;
    int rate = 0;
    std::vector<int16_t> pcm;
};

// Decodes a WAV image with the ALUT call the sound system uses, told the
// image's length.
Decoded decodeWav(std::vector<char> image) {
    Decoded d;
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat freq = 0;
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return d;
    void* data = alutLoadMemoryFromFileImage(image.data(), ALsizei(image.size()), &format, &size, &freq);
    if (!data) return d;
    d.ok = true;
    d.format = format;
    d.rate = int(freq);
    if (format == AL_FORMAT_MONO16) {
        d.pcm.resize(size_t(size) / 2);
        std::memcpy(d.pcm.data(), data, d.pcm.size() * 2);
    }
    std::free(data);
    return d;
}

class AudioContent : public ::testing::Test {
protected:
    // ALUT decodes only with a current context; the null output device will do.
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed
        device = alcOpenDevice(nullptr);
        context = device ? alcCreateContext(device, nullptr) : nullptr;
        if (context) alcMakeContextCurrent(context);
        alutInitWithoutContext(nullptr, nullptr);
    }
    static void TearDownTestSuite() {
        alutExit();
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
    static ALCdevice* device;
    static ALCcontext* context;
    void SetUp() override {
        ASSERT_TRUE(std::ifstream(TREE + "data/sound.txt").good())
            << "no staged tree at " << TREE << ": build the stage target first";
    }
};
ALCdevice* AudioContent::device = nullptr;
ALCcontext* AudioContent::context = nullptr;

// What each sample must sound like in level terms: how loud its peak is and how long it may last.
struct SampleRule {
    double minDb, maxDb, maxSeconds;
};
const SampleRule EVENT{-6.5, -2.0, 2.0};    // ordinary events
const SampleRule SOFT{-13.0, -5.0, 0.3};    // frequent ones: click, footsteps, poke
const SampleRule QUIET{-60.0, -15.0, 0.3};  // never played
std::map<int, SampleRule> sampleRules() {
    std::map<int, SampleRule> r;
    for (int i = 0; i < 24; ++i) r[i] = EVENT;
    r[1] = SOFT;
    r[8] = SOFT;
    r[13] = SOFT;
    r[3] = r[5] = r[11] = QUIET;
    return r;
}

std::vector<std::string> soundPaths() {
    std::ifstream in(TREE + "data/sound.txt");
    std::string line;
    std::vector<std::string> paths;
    int n = -1;
    if (std::getline(in, line)) std::sscanf(line.c_str(), "SAMPLES %d", &n);
    EXPECT_EQ(n, 24) << "first line: " << line;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 79u) << line;
        char path[80] = {};
        int a = -1, b = -1;
        EXPECT_EQ(std::sscanf(line.c_str(), "%d %79s %d", &a, path, &b), 3) << line;
        EXPECT_EQ(a, int(paths.size())) << line;
        EXPECT_LE(std::strlen(path), 63u) << line;
        paths.push_back(path);
    }
    return paths;
}

TEST_F(AudioContent, EverySampleDecodesAndPeaksWithinItsRange) {
    ASSERT_TRUE(context) << "no OpenAL context, so ALUT cannot decode";
    std::vector<std::string> paths = soundPaths();
    ASSERT_EQ(paths.size(), 24u);
    std::map<int, SampleRule> rules = sampleRules();
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE("sample " + std::to_string(i) + " " + paths[i]);
        std::vector<char> image = readFile(TREE + paths[i]);
        ASSERT_FALSE(image.empty());
        Decoded d = decodeWav(image);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.format, AL_FORMAT_MONO16);
        EXPECT_TRUE(d.rate == 22050 || d.rate == 44100) << d.rate;
        ASSERT_GT(d.pcm.size(), 100u);
        int peak = 0;
        for (int16_t s : d.pcm) peak = std::max(peak, std::abs(int(s)));
        double db = 20.0 * std::log10(peak / 32768.0);
        const SampleRule& r = rules[int(i)];
        EXPECT_GE(db, r.minDb);
        EXPECT_LE(db, r.maxDb);
        EXPECT_LE(double(d.pcm.size()) / d.rate, r.maxSeconds);
        // Faded in and out: no click when the sample starts or stops.
        EXPECT_LT(std::abs(int(d.pcm.front())), 200);
        EXPECT_LT(std::abs(int(d.pcm.back())), 200);
    }
}

struct SongFacts {
    bool loaded = false;
    double seconds = 0.0;     // up to the last channel or tempo event: one pass of the loop
    double longestGap = 0.0;  // longest stretch without a new note
    int channelsWithNotes = 0;
    int programChanges = 0;
    int hangingNotes = 0;  // still sounding when the loop restarts
    bool tempoAtStart = false;
    bool badTempo = false;  // a tempo event whose payload is not 3 bytes
};

SongFacts examineSong(const std::string& path) {
    SongFacts f;
    uint16_t division = 0;
    MidiEvent* list = loadMidiFile(path.c_str(), &division);
    if (!list) return f;
    f.loaded = division > 0 && !(division & 0x8000);
    double us = 500000.0, secs = 0.0, lastNote = -1.0;
    int32_t at = 0;
    std::map<int, int> sounding;  // channel * 128 + key -> open notes
    bool channels[16] = {};
    for (MidiEvent* e = list; e; e = e->next) {
        int cmd = e->status >> 4;
        bool isTempo = e->status == 0xFF && e->data1 == 0x51;
        if (e->status >= 0xF0 && !isTempo) continue;  // the player drops these
        secs += double(e->time - at) / division * us / 1e6;
        at = e->time;
        f.seconds = secs;
        if (isTempo) {
            if (e->length != 3) {
                f.badTempo = true;
                continue;
            }
            if (e->time == 0) f.tempoAtStart = true;
            us = e->payload[0] * 65536.0 + e->payload[1] * 256.0 + e->payload[2];
        } else if (cmd == 9 && e->data2 > 0) {
            if (lastNote >= 0) f.longestGap = std::max(f.longestGap, secs - lastNote);
            lastNote = secs;
            channels[e->status & 15] = true;
            sounding[(e->status & 15) * 128 + e->data1]++;
        } else if (cmd == 8 || cmd == 9) {
            int& n = sounding[(e->status & 15) * 128 + e->data1];
            if (n > 0) --n;
        } else if (cmd == 12) {
            f.programChanges++;
        }
    }
    for (auto& s : sounding) f.hangingNotes += s.second;
    for (bool c : channels) f.channelsWithNotes += c;
    freeMidiEvents(list);
    return f;
}

TEST_F(AudioContent, EverySongLoadsAndLoopsAfterOneToTwoAndAHalfMinutes) {
    static const char* SONGS[] = {"title",   "cavern",    "glimmer", "deepdark",
                                  "pursuit", "machinery", "inverted"};
    for (const char* name : SONGS) {
        SCOPED_TRACE(name);
        std::string path = TREE + "data/music/" + name + ".mid";
        std::vector<char> image = readFile(path);
        ASSERT_GE(image.size(), 14u);
        EXPECT_EQ(image[9], 1) << "format 1";
        SongFacts f = examineSong(path);
        ASSERT_TRUE(f.loaded);
        EXPECT_GE(f.seconds, 60.0);
        EXPECT_LE(f.seconds, 150.0);
        EXPECT_TRUE(f.tempoAtStart);
        EXPECT_FALSE(f.badTempo);
        EXPECT_EQ(f.hangingNotes, 0);
        EXPECT_GE(f.channelsWithNotes, 4);
        EXPECT_GE(f.programChanges, 3);
        EXPECT_LE(f.longestGap, 8.0);
    }
}

TEST_F(AudioContent, WebLinkNamesTheAboutPage) {
    std::ifstream in(TREE + "doc/orvane.url");
    ASSERT_TRUE(in.good());
    std::string line, url;
    bool section = false;
    while (std::getline(in, line)) {
        if (line == "[InternetShortcut]") section = true;
        if (line.rfind("URL=", 0) == 0) url = line.substr(4);
    }
    EXPECT_TRUE(section);
    EXPECT_EQ(url, "doc/about.html");
    EXPECT_TRUE(std::ifstream(TREE + url).good());
}

}  // namespace
