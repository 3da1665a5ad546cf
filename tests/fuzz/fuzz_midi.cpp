// MIDI files: any bytes read as a song (chunks, tracks, merge) and turned
// into stream events, as startMusic does before it plays.
#include "audio/musicplayer.h"
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratch("midi");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("song.mid", data, size);
    uint16_t division = 0;
    MidiEvent* list = loadMidiFile("song.mid", &division);
    int32_t previous = 0;
    for (const MidiEvent* e = list; e; e = e->next) {
        // One time-ordered list (times compare unsigned).
        if (uint32_t(e->time) < uint32_t(previous)) std::abort();
        if (e->length > 0 && !e->payload) std::abort();
        previous = e->time;
    }
    freeMidiEvents(list);
    if (MusicPlayer* player = createMusicPlayer("song.mid")) {
        if (player->totalBytes <= 0 || player->totalBytes % int32_t(sizeof(MidiStreamEvent))) std::abort();
        destroyMusicPlayer(player);
    }
    return 0;
}
