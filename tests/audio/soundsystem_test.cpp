// The sound system on OpenAL Soft's null output (ALSOFT_DRIVERS=null): sources
// play and stay busy for the length of their sample, without a sound card.
#include <AL/al.h>

#include "core/gamestate.h"
#include "audio/sound.h"
#include "audio/soundsystem.h"
#include "helpers.h"

namespace {

// The null output, whatever the caller's environment; a child that was given
// another driver list keeps it.
const int nullDriver = setenv("ALSOFT_DRIVERS", "null", 0);

// A 16-bit mono RIFF/WAVE image; the rate tells the samples apart. Long
// enough (20 s) that a started source is still playing when the test looks.
Bytes wav(int rate, int seconds = 20) {
    uint32_t dataBytes = (uint32_t)(rate * seconds * 2);
    Bytes b = {'R', 'I', 'F', 'F'};
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto le16 = [&](uint32_t v) {
        for (int i = 0; i < 2; i++) b.push_back(uint8_t(v >> (8 * i)));
    };
    le32(36 + dataBytes);
    putBytes(b, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(16);
    le16(1);  // PCM
    le16(1);  // mono
    le32(rate);
    le32(rate * 2);  // bytes per second
    le16(2);
    le16(16);
    putBytes(b, {'d', 'a', 't', 'a'});
    le32(dataBytes);
    for (uint32_t i = 0; i < dataBytes / 2; i++) le16((i * 97) & 0x3FFF);
    return b;
}

int bufferRate(SoundSystem* s, int k) {
    ALint v = 0;
    alGetBufferi(s->buffers[k], AL_FREQUENCY, &v);
    return v;
}
int bufferSize(SoundSystem* s, int k) {
    ALint v = 0;
    alGetBufferi(s->buffers[k], AL_SIZE, &v);
    return v;
}

// Samples 0..9 at rates 8000 + 100 k; 3 is missing, 5 is cut short, 6 is
// not a WAVE image. The first numbers on the lines do not match the positions.
class Sounds : public testing::Test {
protected:
    ScratchDir dir;
    SoundSystem* sound = nullptr;
    int listed = 0;
    void SetUp() override {
        std::string list = "SAMPLES 10\n";
        for (int k = 0; k < 10; k++) {
            std::string name = "s" + std::to_string(k) + ".wav";
            Bytes data = wav(8000 + 100 * k);
            if (k == 5) data.resize(2000);
            if (k == 6) data = Bytes(5000, 'x');
            std::string path = k == 3 ? dir.path + "/gone.wav" : dir.write(name, data);
            list += std::to_string(90 - k) + " " + path + " 0\n";
        }
        std::string listPath = dir.write("sound.txt", list);
        sound = new SoundSystem;
        ASSERT_EQ(sound->active, 1);
        testing::internal::CaptureStdout();
        listed = sound->loadSoundList(listPath.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("nemohu nahrat test.wav: "), std::string::npos);
        game.sound = sound;
    }
    void TearDown() override {
        game.sound = nullptr;
        delete sound;
    }
};

TEST_F(Sounds, BadSamplesLeaveOnlyTheirOwnIndexSilent) {
    EXPECT_EQ(listed, 10);
    EXPECT_EQ(sound->loadedCount, 10);
    for (int k = 0; k < 10; k++) {
        SCOPED_TRACE(k);
        if (k == 3 || k == 5 || k == 6) {
            EXPECT_EQ(bufferSize(sound, k), 0);
        } else {
            EXPECT_EQ(bufferRate(sound, k), 8000 + 100 * k);
            EXPECT_GT(bufferSize(sound, k), 0);
        }
    }
    // A silent index still plays (nothing) without disturbing the rest.
    EXPECT_GE(playSound(3), 0);
    int source = playSound(7);
    ASSERT_GE(source, 0);
    ALint attached = 0;
    alGetSourcei(sound->sources[source], AL_BUFFER, &attached);
    EXPECT_EQ((ALuint)attached, sound->buffers[7]);
}

TEST_F(Sounds, NinthEffectIsDropped) {
    for (int i = 0; i < 8; i++) EXPECT_EQ(playSound(i % 2 ? 2 : 1), i);
    EXPECT_EQ(playSound(1), -1);
    EXPECT_EQ(playSoundOnce(2), -1);
    alSourceStop(sound->sources[4]);  // one voice ends: its source is free again
    EXPECT_EQ(playSound(2), 4);
}

TEST_F(Sounds, PlayOnceWaitsForTheSameSampleToEnd) {
    int first = playSoundOnce(8);
    ASSERT_EQ(first, 0);
    EXPECT_EQ(playSoundOnce(8), -1);
    EXPECT_EQ(playSound(8), 1);  // plain playSound overlaps copies
    EXPECT_EQ(playSoundOnce(9), 2);
    alSourceStop(sound->sources[0]);
    EXPECT_EQ(playSoundOnce(8), -1);  // the copy on source 1 still plays
    alSourceStop(sound->sources[1]);
    EXPECT_EQ(playSoundOnce(8), 0);
}

TEST_F(Sounds, IndicesOutsideTheBuffersAreRefused) {
    for (int k : {-1, 32, 1000}) {
        EXPECT_EQ(playSound(k), -1);
        EXPECT_EQ(playSoundOnce(k), -1);
    }
    game.sound = nullptr;
    EXPECT_EQ(playSound(1), -1);
    EXPECT_EQ(playSoundOnce(1), -1);
    game.sound = sound;
}

TEST_F(Sounds, EffectsVolumeScalesTheEffectsOnly) {
    const int playing = playSound(0, 1);
    ASSERT_GE(playing, 0);
    struct Case {
        int level;
        float gain;
    } cases[] = {{5, 0.5f}, {0, 0.0f}, {-3, 0.0f}, {14, 1.0f}, {7, 0.7f}};
    for (const Case& c : cases) {
        setEffectsVolume(c.level);
        ALfloat g = -1;
        alGetSourcef(sound->sources[playing], AL_GAIN, &g);
        EXPECT_FLOAT_EQ(g, c.gain) << "a playing sound, level " << c.level;
        const int next = playSound(1);
        ASSERT_GE(next, 0);
        alGetSourcef(sound->sources[next], AL_GAIN, &g);
        EXPECT_FLOAT_EQ(g, c.gain) << "a new sound, level " << c.level;
        alSourceStop(sound->sources[next]);
    }
    // The music's source hangs off the listener: that stays whole.
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 1.0f);
    setEffectsVolume(10);
    alSourceStop(sound->sources[playing]);
}

// The mixer of a silent game sleeps: the device pauses after a while of
// silence, a sound or a wanted song starts it again, and a sound started
// then really plays out (the null output only finishes it while it mixes).
TEST_F(Sounds, SilencePausesTheOutputAndASoundWakesIt) {
    if (!sound->pauseDevice) GTEST_SKIP() << "this OpenAL cannot pause its device";
    const uint32_t wait = SoundSystem::idlePauseMs;
    sound->pauseWhenIdle(1000, false);
    sound->pauseWhenIdle(1000 + wait - 1, false);
    EXPECT_FALSE(sound->paused) << "not before the whole wait";
    sound->pauseWhenIdle(1000 + wait, false);
    ASSERT_TRUE(sound->paused);
    sound->pauseWhenIdle(1000 + wait, true);
    EXPECT_FALSE(sound->paused) << "a song that is wanted needs the output";
    for (uint32_t t : {5000u, 5000u + wait}) sound->pauseWhenIdle(t, false);
    ASSERT_TRUE(sound->paused);

    sound->loadSample(dir.write("short.wav", wav(11025, 1)).c_str());
    const int source = playSound(10);
    ASSERT_GE(source, 0);
    EXPECT_FALSE(sound->paused);
    // A sound that plays keeps the output awake however long it lasts.
    for (uint32_t t : {9000u, 9000u + wait, 9000u + 2 * wait}) sound->pauseWhenIdle(t, false);
    EXPECT_FALSE(sound->paused);
    ALint state = AL_PLAYING;
    for (int i = 0; i < 300 && state == AL_PLAYING; i++) {
        usleep(10000);
        alGetSourcei(sound->sources[source], AL_SOURCE_STATE, &state);
    }
    EXPECT_EQ(state, AL_STOPPED) << "the one-second sound played out";
}

TEST(SoundList, ShapesOfTheList) {
    ScratchDir dir;
    std::string sample = dir.write("a.wav", wav(11025, 1));
    std::string line = "0 " + sample + " 0\n";
    std::string many = "SAMPLES 34\n";
    for (int i = 0; i < 34; i++) many += line;
    struct Case {
        const char* name;
        std::string text;
        int result, loaded;
    } cases[] = {
        {"zero samples", "SAMPLES 0\n" + line, 0, 0},
        {"no header", line + line, 0, 0},
        {"fewer lines than announced", "SAMPLES 50\n" + line + line + line, 50, 3},
        {"more than 32 lines", many, 34, 32},
        {"unparsable line keeps its place", "SAMPLES 3\n" + line + "x\n" + line, 3, 3},
        {"overlong path", "SAMPLES 1\n0 " + std::string(75, 'p') + " 0\n", 1, 1},
    };
    SoundSystem sound;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sound.loadedCount = 0;
        std::string path = dir.write("list.txt", c.text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(sound.loadSoundList(path.c_str()), c.result);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sound.loadedCount, c.loaded);
        if (c.loaded == 32) {
            EXPECT_NE(out.find("sample line 33 ignored"), std::string::npos);
        }
    }
    EXPECT_EQ(bufferRate(&sound, 31), 11025);
    EXPECT_EQ(sound.loadSoundList((dir.path + "/none.txt").c_str()), 0);
}

// With no audio device at all the game runs silent. OpenAL reads its driver
// list once per process, so this runs in a child with no usable driver.
TEST(SoundDevice, NoDeviceMeansSilence) {
    if (getenv("GD_AUDIO_CHILD")) {
        SoundSystem* s = new SoundSystem;
        EXPECT_EQ(s->active, 0);
        ScratchDir dir;
        std::string list = dir.write("l.txt", "SAMPLES 1\n0 " + dir.write("a.wav", wav(8000, 1)) + " 0\n");
        EXPECT_EQ(s->loadSoundList(list.c_str()), 1);
        EXPECT_EQ(s->playSound(0, 0), -1);
        EXPECT_EQ(s->playSoundOnce(0, 0), -1);
        delete s;
        return;
    }
    EXPECT_EQ(runTestInChild("SoundDevice.NoDeviceMeansSilence",
                             {"GD_AUDIO_CHILD=1", "ALSOFT_DRIVERS=no-such-driver"}),
              0);
}

}  // namespace
