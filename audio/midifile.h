// Standard MIDI Files (format 0 or 1): all tracks merged into one list of
// events ordered by time. Songs are plain regular files, never read from an
// archive.
#pragma once
#include <cstdint>
#include <cstdio>

struct MidiEvent {
    int32_t time;    // ticks from the start of the song
    uint8_t status;  // channel events: command << 4 | channel; else 0xF0..0xFF
    uint8_t data1;   // meta events: the meta type
    uint8_t data2;
    int32_t length;    // meta and system events: payload bytes
    uint8_t* payload;  // owned by the node
    MidiEvent* next;
};

struct MidiTrack {
    uint8_t* bytes;
    uint32_t length;
};

struct MidiSong {
    uint16_t division;
    uint16_t trackCount;
    MidiTrack* tracks;
};

// The merged list (the caller frees it with freeMidiEvents), or null when the
// file cannot be read, is refused or holds no events.
MidiEvent* loadMidiFile(const char* path, uint16_t* division);
int readMidiChunks(MidiSong* song, FILE* f);  // 1 success, 0 refused
MidiEvent* parseTrack(const MidiTrack* track);
// Advances *pos past the number; *ok becomes 0 when the number runs past the
// track's end.
uint32_t readVarLen(const MidiTrack* track, uint32_t* pos, int* ok);
MidiEvent* mergeTracks(MidiSong* song);
void freeMidiEvents(MidiEvent* list);
void freeMidiTracks(MidiSong* song);
