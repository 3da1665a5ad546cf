// Shared by the fuzz targets: every target runs in its own scratch folder,
// writes the input bytes to a file there and hands that file to the real
// reader, so the bytes travel through the same file layer as in the game.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline std::string& scratchDir() {
    static std::string dir;
    return dir;
}

inline void removeScratch() {
    if (scratchDir().empty() || chdir("/") != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(scratchDir(), ec);
}

// Enters a fresh folder under /tmp (removed at exit) and sends standard
// output (the readers' diagnostics) to /dev/null. libFuzzer and the
// sanitizers report on standard error, which stays. Call once from
// LLVMFuzzerInitialize.
inline void enterScratch(const char* name) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string tmpl = std::string("/tmp/gd_fuzz_") + name + "_XXXXXX";
    char* dir = mkdtemp(&tmpl[0]);
    if (!dir || chdir(dir) != 0) {
        perror("scratch folder");
        std::abort();
    }
    // Gone after a normal end; kept after a crash, to look at.
    scratchDir() = dir;
    std::atexit(removeScratch);
    mkdir("data", 0755);
    fflush(stdout);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

inline void writeFile(const char* path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

inline void writeText(const char* path, const char* text) {
    writeFile(path, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// The file's bytes ("" when it cannot be read), for round trips.
inline std::string readBytes(const char* path) {
    std::string s;
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// A small uncompressed 8-bit BMP of w x h pixels with a grey ramp palette
// and a magenta first entry, for the readers that need a real picture.
inline void writeBitmap(const char* path, int w, int h) {
    const int stride = (w + 3) & ~3;
    const uint32_t pixels = 14 + 40 + 256 * 4;
    const uint32_t size = pixels + stride * h;
    std::string b(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = char(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        b[at] = char(v);
        b[at + 1] = char(v >> 8);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, pixels);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    put16(26, 1);
    put16(28, 8);
    put32(46, 256);
    for (int i = 0; i < 256; i++) put32(54 + i * 4, i == 0 ? 0xFF00FF : uint32_t(i * 0x010101));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) b[pixels + y * stride + x] = char((x + y) & 0xFF);
    writeFile(path, reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

// A short mono 8-bit PCM RIFF/WAVE sample.
inline void writeWave(const char* path) {
    const uint32_t samples = 64;
    std::string b;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back(char(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        b.push_back(char(v));
        b.push_back(char(v >> 8));
    };
    b += "RIFF";
    put32(36 + samples);
    b += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(11025);
    put32(11025);
    put16(1);
    put16(8);
    b += "data";
    put32(samples);
    for (uint32_t i = 0; i < samples; i++) b.push_back(char(128 + (i % 16) * 4));
    writeFile(path, reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

}  // namespace fuzz
