// Where ALUT is missing (the browser build): the few calls the sound system
// makes, with a decoder for the PCM WAV images the game ships. Its caller has
// already checked that every chunk lies inside the image.
#pragma once
#include <AL/al.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

constexpr int ALUT_ERROR_NO_ERROR = 0;
constexpr int ALUT_ERROR_IO_ERROR = 0x203;
constexpr int ALUT_ERROR_UNSUPPORTED_FILE_TYPE = 0x204;
constexpr int ALUT_ERROR_CORRUPT_OR_TRUNCATED_DATA = 0x206;

inline int& wavImageError() {
    static int error = ALUT_ERROR_NO_ERROR;
    return error;
}
inline bool alutInitWithoutContext(int*, char**) { return true; }
inline bool alutExit() { return true; }
inline int alutGetError() {
    int e = wavImageError();
    wavImageError() = ALUT_ERROR_NO_ERROR;
    return e;
}

// 8- or 16-bit PCM, one or two channels; anything else is refused.
inline void* alutLoadMemoryFromFileImage(const void* image, ALsizei length, ALenum* format, ALsizei* size,
                                         ALfloat* rate) {
    const auto* p = static_cast<const unsigned char*>(image);
    auto le16 = [](const unsigned char* b) { return uint32_t(b[0] | b[1] << 8); };
    auto le32 = [](const unsigned char* b) {
        return uint32_t(b[0] | b[1] << 8 | b[2] << 16) | uint32_t(b[3]) << 24;
    };
    uint32_t channels = 0, bits = 0, sampleRate = 0;
    long at = 12;
    while (at + 8 <= length) {
        const unsigned char* c = p + at;
        uint32_t chunk = le32(c + 4);
        at += 8;
        if (chunk > uint32_t(length - at)) break;
        if (std::memcmp(c, "fmt ", 4) == 0 && chunk >= 16) {
            if (le16(c + 8) != 1) break;  // PCM only
            channels = le16(c + 10);
            sampleRate = le32(c + 12);
            bits = le16(c + 22);
        } else if (std::memcmp(c, "data", 4) == 0) {
            if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || sampleRate == 0) break;
            void* data = std::malloc(chunk ? chunk : 1);
            if (!data) break;
            std::memcpy(data, c + 8, chunk);
            *format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                    : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
            *size = ALsizei(chunk - chunk % (channels * bits / 8));
            *rate = ALfloat(sampleRate);
            return data;
        }
        at += long(chunk) + long(chunk & 1);
    }
    wavImageError() = ALUT_ERROR_UNSUPPORTED_FILE_TYPE;
    return nullptr;
}
