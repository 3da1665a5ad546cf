// gdrender SONG.mid OUT.wav: plays a song through the game's own MIDI path
// (the same stream events and synthesizer the desktop game uses) into a
// 16-bit stereo WAV file, for the browser build's streamed songs.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/musicplayer.h"
#include "platform/midi_synth.h"

static void put32(FILE* f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
static void put16(FILE* f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gdrender SONG.mid OUT.wav\n");
        return 2;
    }
    MusicPlayer* song = createMusicPlayer(argv[1]);
    if (!song) {
        std::fprintf(stderr, "gdrender: %s is not a song I can read\n", argv[1]);
        return 1;
    }
    const char* font = findSoundFont();
    MidiSynth* synth = font ? createMidiSynth(font) : nullptr;
    if (!synth) {
        std::fprintf(stderr, "gdrender: no General MIDI soundfont (tried %s)\n", soundFontPaths().c_str());
        return 1;
    }
    const int count = song->totalBytes / int(sizeof(MidiStreamEvent));
    // The song's length under its tempo changes, and a second for the last notes to fade.
    MidiTiming timing;
    timing.division = song->division;
    uint64_t us = 0;
    for (int i = 0; i < count; i++) {
        us += timing.ticksToUs(song->events[i].deltaTime);
        if (midiEventType(song->events[i].event) == MEVT_TEMPO)
            timing.tempo = midiEventData(song->events[i].event);
    }
    const int rate = midiSynthSampleRate(synth);
    const int frames = int(us * uint64_t(rate) / 1000000 + uint64_t(rate));
    std::vector<int16_t> pcm(size_t(frames) * 2);
    int done = renderStreamEvents(synth, song->events, count, song->division, pcm.data(), frames);
    destroyMidiSynth(synth);
    destroyMusicPlayer(song);
    FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    const uint32_t bytes = uint32_t(done) * 4;
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 2);
    put32(f, uint32_t(rate));
    put32(f, uint32_t(rate) * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (int i = 0; i < done * 2; i++) put16(f, uint16_t(pcm[size_t(i)]));
    if (std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
