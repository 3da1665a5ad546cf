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
    // No ordering check: a track longer than 2^32 ticks wraps its times and
    // keeps its file order, so such a list is rightly out of order.
    for (const MidiEvent* e = list; e; e = e->next)
        if (e->length > 0 && !e->payload) std::abort();
    freeMidiEvents(list);
    if (MusicPlayer* player = createMusicPlayer("song.mid")) {
        if (player->totalBytes <= 0 || player->totalBytes % int32_t(sizeof(MidiStreamEvent))) std::abort();
        destroyMusicPlayer(player);
    }
    return 0;
}
