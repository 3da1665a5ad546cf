#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/musicplayer.h"

// Shared with the output's thread: streamPlayer (read by the callback),
// the player's header and sentBytes (written under queueLock by whichever
// side queues a chunk), playing (cleared by the callback, read by tickMusic)
// and stopping (set by the main thread before it stops a stream, so that the
// callback leaves everything alone from then on).
static const MidiOutput* output = nullptr;
static MidiStream midiStream = nullptr;
static std::atomic<MusicPlayer*> streamPlayer{nullptr};
static std::atomic<int> stopping{0};
static std::mutex queueLock;
static MusicPlayer* currentSong = nullptr;

static const MidiOutput* out() { return output ? output : threadMidiOutput(); }

void setMusicOutput(const MidiOutput* o) { output = o; }
MusicPlayer* currentMusic() { return currentSong; }

void buildStreamEvents(MusicPlayer* player, const MidiEvent* list) {
    int count = 0;
    for (const MidiEvent* e = list; e; e = e->next) count++;
    if (count == 0 || count > INT32_MAX / (int)sizeof(MidiStreamEvent)) return;
    auto* events = (MidiStreamEvent*)calloc(count, sizeof(MidiStreamEvent));
    if (!events) return;  // stays not ready
    int kept = 0;
    uint32_t previous = 0;
    for (const MidiEvent* e = list; e; e = e->next) {
        uint32_t word;
        if (e->status >= 0x80 && e->status <= 0xEF) {
            word = MEVT_SHORTMSG << 24 | (uint32_t)e->data2 << 16 | (uint32_t)e->data1 << 8 | e->status;
        } else if (e->status == 0xFF && e->data1 == 0x51 && e->length >= 3 && e->payload) {
            const uint8_t* p = e->payload;
            word = MEVT_TEMPO << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        } else {
            continue;  // other meta, system and short tempo events leave no trace
        }
        uint32_t time = (uint32_t)e->time;
        events[kept].deltaTime = time - previous;
        events[kept].streamId = 0;
        events[kept].event = word;
        previous = time;
        kept++;
    }
    if (kept == 0) {
        free(events);
        return;
    }
    events[kept - 1].event |= MEVT_F_CALLBACK;
    player->events = events;
    player->totalBytes = kept * (int32_t)sizeof(MidiStreamEvent);
    player->sentBytes = 0;
    player->ready = 1;
}

MusicPlayer* createMusicPlayer(const char* path) {
    auto* player = new MusicPlayer;
    MidiEvent* list = loadMidiFile(path, &player->division);
    if (!list) {
        delete player;
        return nullptr;
    }
    buildStreamEvents(player, list);
    freeMidiEvents(list);
    // A song with nothing to play would never report its end.
    if (!player->ready) {
        delete player;
        return nullptr;
    }
    return player;
}

int queueNextChunk(MusicPlayer* player) {
    std::lock_guard<std::mutex> g(queueLock);
    if (!player->ready || !player->events) return 1;
    const MidiOutput* o = out();
    o->unprepareHeader(midiStream, &player->header);
    if (player->sentBytes >= player->totalBytes) return 0;
    int32_t length = player->totalBytes - player->sentBytes;
    if (length > MUSIC_CHUNK_BYTES) length = MUSIC_CHUNK_BYTES;
    player->header = MidiHeader();
    player->header.data = (char*)player->events + player->sentBytes;
    player->header.bufferLength = (uint32_t)length;
    player->header.bytesRecorded = (uint32_t)length;
    player->sentBytes += length;
    // A chunk that cannot be queued would leave the song silent for good;
    // ending it instead lets the game tick start it again.
    if (o->prepareHeader(midiStream, &player->header) != 0 || o->out(midiStream, &player->header) != 0)
        player->playing = 0;
    return 0;
}

void closeMidiStream() {
    if (midiStream) {
        stopping = 1;
        out()->stop(midiStream);
        out()->close(midiStream);
        midiStream = nullptr;
    }
    streamPlayer = nullptr;
    stopping = 0;
}

void playSong(MusicPlayer* player) {
    closeMidiStream();
    wakeSound();
    MidiStream s = nullptr;
    if (out()->open(&s, midiCallback, 0) != 0 || !s) return;
    midiStream = s;
    {
        std::lock_guard<std::mutex> g(queueLock);
        player->sentBytes = 0;
        player->header = MidiHeader();
    }
    player->playing = 1;
    streamPlayer = player;
    out()->setTimeDivision(s, player->division);
    queueNextChunk(player);
    out()->restart(s);
}

void destroyMusicPlayer(MusicPlayer* player) {
    if (!player) return;
    if (midiStream) closeMidiStream();
    free(player->events);
    delete player;
}

static int musicLevel = 10;

void setMusicLevel(int level) {
    musicLevel = level < 0 ? 0 : level > 10 ? 10 : level;
    setMusicVolume();
}

void setMusicVolume() {
    // The same share of full scale on the left (low word) and right.
    uint32_t side = audioSilenced() ? 0u : static_cast<uint32_t>(musicLevel) * 0xFFFFu / 10u;
    if (midiStream) out()->setVolume(midiStream, side | (side << 16));
}

void midiCallback(MidiStream, unsigned message, uintptr_t, uintptr_t param1, uintptr_t) {
    if (stopping) return;
    MusicPlayer* player = streamPlayer;
    if (!player || !player->ready || param1 != (uintptr_t)&player->header) return;
    if (message == MOM_DONE) queueNextChunk(player);
    else if (message == MOM_POSITIONCB) player->playing = 0;
}

int startMusic(const char* path) {
    if (path) {
        if (currentSong) destroyMusicPlayer(currentSong);
        currentSong = createMusicPlayer(path);
    }
    if (!currentSong) return 0;
    playSong(currentSong);
    setMusicVolume();
    return 1;
}

void stopMusic() {
    if (!currentSong) return;
    closeMidiStream();
    destroyMusicPlayer(currentSong);
    currentSong = nullptr;
}

int tickMusic() {
    MusicPlayer* player = streamPlayer;
    return player ? player->playing.load() : 0;
}
