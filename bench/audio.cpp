// Song conversion cost and sound-effect request rate.
#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/midifile.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v with the high byte first, as MIDI chunk lengths need: 0x01020304 becomes 1, 2, 3, 4.
void put32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; i--) b.push_back(uint8_t(v >> (8 * i)));
}

// Format 1, two tracks of 5000 channel events each, with running status.
std::string writeSong() {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    for (int track = 0; track < 2; track++) {
        Bytes t = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, uint8_t(0x90 | track), 60, 100};
        // Starts at 1 because the opening bytes above already hold the first note, which makes
        // 5000 per track. The later notes carry no status byte, so each value must stay below 128:
        // the delta is 5 or 6 and the key at most 79.
        for (int i = 1; i < 5000; i++) {
            t.push_back(uint8_t(5 + track));
            t.push_back(uint8_t(40 + i % 40));
            t.push_back(uint8_t(i % 2 ? 0 : 90));
        }
        t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        // The length goes before the track's data, so the track is built in its own buffer first
        // and measured here.
        put32(file, (uint32_t)t.size());
        file.insert(file.end(), t.begin(), t.end());
    }
    std::string path = "/tmp/gd_bench_song_" + std::to_string(getpid()) + ".mid";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
    return path;
}

void BM_LoadAndConvertSong(benchmark::State& state) {
    std::string path = writeSong();
    for (auto _ : state) {
        uint16_t division = 0;
        MidiEvent* list = loadMidiFile(path.c_str(), &division);
        // A new player for each pass starts with zero sizes and no events. It has no destructor,
        // so the events array must be freed by hand below or every iteration would leak one
        // converted song.
        MusicPlayer player;
        buildStreamEvents(&player, list);
        freeMidiEvents(list);
        benchmark::DoNotOptimize(player.totalBytes);
        free(player.events);
    }
    // Two tracks of 5000 notes; the tempo and end-of-track events are not counted.
    state.SetItemsProcessed(state.iterations() * 10000);
    remove(path.c_str());
}
BENCHMARK(BM_LoadAndConvertSong)->Unit(benchmark::kMicrosecond);

std::string writeSoundList() {
    std::string dir = "/tmp/gd_bench_" + std::to_string(getpid());
    std::string wav = dir + ".wav", list = dir + ".txt";
    Bytes w = {'R', 'I', 'F', 'F', 36 + 200, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
               ' ', 16,  0,   0,   0,        1, 0,   1,   0,   0x40, 0x1F, 0,   0,   0x80, 0x3E,
               0,   0,   2,   0,   16,       0, 'd', 'a', 't', 'a',  200,  0,   0,   0};
    w.resize(w.size() + 200, 0);
    FILE* f = fopen(wav.c_str(), "wb");
    fwrite(w.data(), 1, w.size(), f);
    fclose(f);
    f = fopen(list.c_str(), "w");
    fprintf(f, "SAMPLES 1\n0 %s 0\n", wav.c_str());
    fclose(f);
    return dir;
}

// All eight voices busy: the request is answered from eight state queries.
void BM_PlaySoundAllBusy(benchmark::State& state) {
    // Must run before the SoundSystem opens its device. The last argument 0 keeps a driver already
    // chosen in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string base = writeSoundList();
    SoundSystem* sound = new SoundSystem;
    sound->loadSoundList((base + ".txt").c_str());
    // The voices loop so that none runs out during the timing; a finished one would be found free,
    // and the request would start a sound instead of returning -1.
    for (int i = 0; i < 8; i++) {
        alSourcei(sound->sources[i], AL_LOOPING, AL_TRUE);
        sound->playSound(0, 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(sound->playSound(0, 0));
    state.SetItemsProcessed(state.iterations());
    delete sound;
    remove((base + ".txt").c_str());
    remove((base + ".wav").c_str());
}
BENCHMARK(BM_PlaySoundAllBusy);

// A free voice: attach, set up and start the sample, then stop it again.
void BM_PlaySoundAndStop(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string base = writeSoundList();
    SoundSystem* sound = new SoundSystem;
    sound->loadSoundList((base + ".txt").c_str());
    for (auto _ : state) {
        // playSound returns an index into sources, not an OpenAL name, and -1 without a device.
        // Stopping the voice frees it for the next pass, so the search ends at the first source
        // each time.
        int source = sound->playSound(0, 0);
        if (source >= 0) alSourceStop(sound->sources[source]);
    }
    state.SetItemsProcessed(state.iterations());
    delete sound;
    remove((base + ".txt").c_str());
    remove((base + ".wav").c_str());
}
BENCHMARK(BM_PlaySoundAndStop);

}  // namespace

BENCHMARK_MAIN();
