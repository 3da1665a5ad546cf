#include "audio/midifile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pack/vfile.h"

static void outOfMemory() {
    printf("Out of memory");
    fflush(stdout);
}

static uint32_t be32(const uint8_t* p) {
    // Widened before shifting: a byte of 0x80 or more shifted by 24 would overflow a signed int.
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}
static uint16_t be16(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }

// Also works on a half-read song, since calloc left the unread tracks with null bytes. Clearing
// tracks makes a second call harmless.
void freeMidiTracks(MidiSong* song) {
    if (!song || !song->tracks) return;
    for (int i = 0; i < song->trackCount; i++) free(song->tracks[i].bytes);
    free(song->tracks);
    song->tracks = nullptr;
}

// The bytes left in the file, so that a chunk length the file cannot hold is
// refused before anything is allocated for it.
static long bytesLeft(FILE* f) {
    long here = ftell(f);
    if (here < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
    long end = ftell(f);
    if (fseek(f, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

int readMidiChunks(MidiSong* song, FILE* f) {
    uint8_t head[14];
    if (fread(head, 1, 14, f) != 14) return 0;
    if (memcmp(head, "MThd", 4) != 0 || be32(head + 4) != 6) return 0;
    uint16_t format = be16(head + 8);
    if (format > 1) return 0;
    song->trackCount = be16(head + 10);
    song->division = be16(head + 12);
    song->tracks = nullptr;
    // No tracks is a success with tracks left null; mergeTracks then returns an empty list.
    if (song->trackCount == 0) return 1;
    song->tracks = (MidiTrack*)calloc(song->trackCount, sizeof(MidiTrack));
    if (!song->tracks) {
        outOfMemory();
        return 0;
    }
    for (int i = 0; i < song->trackCount; i++) {
        uint8_t chunk[8];
        if (fread(chunk, 1, 8, f) != 8) break;
        uint32_t length = be32(chunk + 4);
        long left = bytesLeft(f);
        if (left < 0 || length > (unsigned long)left) break;
        // malloc(0) may return null, which would pass for running out of memory, so an empty track
        // asks for one byte.
        uint8_t* bytes = (uint8_t*)malloc(length ? length : 1);
        if (!bytes) {
            outOfMemory();
            freeMidiTracks(song);
            return 0;
        }
        song->tracks[i].bytes = bytes;
        song->tracks[i].length = length;
        if (fread(bytes, 1, length, f) != length) break;
        // The only successful way out of the loop; each break leads to the cleanup below.
        if (i == song->trackCount - 1) return 1;
    }
    // A header or chunk cut short refuses the whole file.
    freeMidiTracks(song);
    return 0;
}

// As many bytes as carry the continuation bit; a longer number than the
// usual four simply wraps in 32 bits.
uint32_t readVarLen(const MidiTrack* track, uint32_t* pos, int* ok) {
    uint32_t value = 0;
    while (*pos < track->length) {
        uint8_t b = track->bytes[(*pos)++];
        // Seven bits per byte, high part first: 0x81 0x48 gives 1, shifted to 128, plus 72, so
        // 200.
        value += b & 0x7F;
        if (!(b & 0x80)) return value;
        value <<= 7;
    }
    *ok = 0;
    return 0;
}

namespace {
// Appends at the tail, so a track's events keep their file order. failed marks lack of memory,
// which parseTrack treats differently from data that merely ends early.
struct EventList {
    MidiEvent* head = nullptr;
    MidiEvent* tail = nullptr;
    int failed = 0;

    MidiEvent* append(uint32_t time, uint8_t status, uint8_t d1, uint8_t d2) {
        auto* e = new (std::nothrow) MidiEvent{(int32_t)time, status, d1, d2, 0, nullptr, nullptr};
        if (!e) {
            failed = 1;
            return nullptr;
        }
        if (tail) tail->next = e;
        else head = e;
        tail = e;
        return e;
    }
};
}  // namespace

MidiEvent* parseTrack(const MidiTrack* track) {
    if (!track || !track->bytes) return nullptr;
    EventList list;
    const uint8_t* bytes = track->bytes;
    uint32_t end = track->length;
    uint32_t pos = 0;
    uint32_t time = 0;  // unsigned: a long track wraps instead of overflowing
    int running = -1;   // status byte of the running status, -1 none
    int ok = 1;
    while (pos < end && !list.failed) {
        // Times in the file are gaps from the previous event; the sum makes them absolute, which
        // merging needs.
        time += readVarLen(track, &pos, &ok);
        if (!ok || pos >= end) break;
        uint8_t b = bytes[pos++];
        if (b >= 0xF0) {
            uint8_t type = 0;
            if (b == 0xFF) {
                if (pos >= end) break;
                type = bytes[pos++];
            }
            uint32_t length = readVarLen(track, &pos, &ok);
            // Compared with what is left rather than as pos + length, which could wrap in 32 bits
            // and pass.
            if (!ok || length > end - pos) break;  // payload runs past the data
            MidiEvent* e = list.append(time, b, type, 0);
            if (!e) break;
            if (length) {
                // The node is already in the list with a null payload, so if this fails
                // freeMidiEvents can still release everything.
                e->payload = (uint8_t*)malloc(length);
                if (!e->payload) {
                    list.failed = 1;
                    break;
                }
                memcpy(e->payload, bytes + pos, length);
                e->length = (int32_t)length;
                pos += length;
            }
            if (b == 0xFF && type == 0x2F) break;  // end of track: the rest is ignored
            continue;
        }
        uint8_t data1;
        if (b & 0x80) {
            running = b;
            if (pos >= end) break;
            data1 = bytes[pos++] & 0x7F;
        } else {
            if (running < 0) continue;  // a data byte before any status: skipped
            // Running status: the byte is itself the first data byte. After 90 3C 40, a gap
            // followed by 3C 00 is another event with status 90.
            data1 = b;
        }
        int command = running >> 4;
        uint8_t data2 = 0;
        // Program change (12) and channel pressure (13) carry one data byte, the other channel
        // commands two. Reading a second one here would put the rest of the track out of step.
        if (command != 12 && command != 13) {
            if (pos >= end) break;
            data2 = bytes[pos++] & 0x7F;
        }
        list.append(time, (uint8_t)running, data1, data2);
    }
    if (list.failed) {
        outOfMemory();
        freeMidiEvents(list.head);
        return nullptr;
    }
    return list.head;
}

MidiEvent* mergeTracks(MidiSong* song) {
    int n = song->trackCount;
    if (n == 0 || !song->tracks) return nullptr;
    MidiEvent** heads = (MidiEvent**)calloc(n, sizeof(MidiEvent*));
    if (!heads) {
        outOfMemory();
        return nullptr;
    }
    for (int i = 0; i < n; i++) heads[i] = parseTrack(&song->tracks[i]);
    MidiEvent* first = nullptr;
    MidiEvent* last = nullptr;
    for (;;) {
        int pick = -1;
        for (int i = 0; i < n; i++) {
            if (heads[i] && (pick < 0 || (uint32_t)heads[i]->time < (uint32_t)heads[pick]->time)) pick = i;
        }
        if (pick < 0) break;
        MidiEvent* e = heads[pick];
        heads[pick] = e->next;
        e->next = nullptr;
        if (last) last->next = e;
        else first = e;
        last = e;
    }
    free(heads);
    return first;
}

void freeMidiEvents(MidiEvent* list) {
    while (list) {
        MidiEvent* next = list->next;
        // Payloads come from malloc and nodes from new, so each needs its own way of release.
        free(list->payload);
        delete list;
        list = next;
    }
}

MidiEvent* loadMidiFile(const char* path, uint16_t* division) {
    if (!path) return nullptr;
    // A FIFO or device at a song's path would block the game or never end.
    FILE* f = openRegularFile(path, "rb");
    if (!f) {
        if (errno == EINVAL) std::printf("I cannot read music file %s\n", path);
        return nullptr;
    }
    MidiSong song = {0, 0, nullptr};
    int ok = readMidiChunks(&song, f);
    fclose(f);
    // Nothing to free here: a refused file leaves no tracks behind.
    if (!ok) return nullptr;
    if (division) *division = song.division;
    MidiEvent* list = mergeTracks(&song);
    freeMidiTracks(&song);
    return list;
}
