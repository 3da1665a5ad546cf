// The music player behind startMusic/stopMusic/tickMusic: one song converted
// to stream events once, handed to the MIDI stream output in chunks.
#pragma once
#include <atomic>
#include <cstdint>

#include "audio/midifile.h"
#include "platform/midi_out.h"

constexpr int32_t MUSIC_CHUNK_BYTES = 36000;  // 3000 stream events

struct MusicPlayer {
    int32_t ready = 0;
    std::atomic<int32_t> playing{0};  // cleared by the callback after the last event
    MidiHeader header;                // every chunk goes through this one header
    MidiStreamEvent* events = nullptr;
    uint16_t division = 0;
    int32_t totalBytes = 0;
    int32_t sentBytes = 0;
};

MusicPlayer* createMusicPlayer(const char* path);  // null when the song does not load
void buildStreamEvents(MusicPlayer* player, const MidiEvent* list);
int queueNextChunk(MusicPlayer* player);  // 1 when the player is not ready
void playSong(MusicPlayer* player);
void closeMidiStream();
void destroyMusicPlayer(MusicPlayer* player);
void setMusicVolume();
void midiCallback(MidiStream stream, unsigned message, uintptr_t instance, uintptr_t param1,
                  uintptr_t param2);

// The stream output the player uses; null puts back the real one.
void setMusicOutput(const MidiOutput* output);
MusicPlayer* currentMusic();  // the current song, for tests
