// Compiles every score under assets/music into data/music/<name>.mid.
#include "tools/gdassets/music.h"

#include "tools/gdassets/music_score.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A song should neither repeat too soon nor keep the player waiting for its loop.
constexpr double MIN_SECONDS = 60.0, MAX_SECONDS = 150.0;

// The scores live in the source tree beside this tool.
fs::path scoreDir() {
#ifdef GD_ASSETS_DIR
    // The build may define GD_ASSETS_DIR as a string naming the assets directory.
    return fs::path(GD_ASSETS_DIR) / "music";
#else
    // Three steps up from tools/gdassets/music.cpp reach the source root. If the compiler was
    // given a relative path, the result depends on the working directory.
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "music";
#endif
}

}  // namespace

int generateMusic(const std::string& outDir) {
    std::error_code ec;
    fs::path src = scoreDir();
    std::vector<fs::path> scores;
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".score") scores.push_back(it->path());
    if (ec || scores.empty()) {
        std::fprintf(stderr, "gdassets: no scores found in %s\n", src.string().c_str());
        return 1;
    }
    std::sort(scores.begin(), scores.end());
    fs::path dst = fs::path(outDir) / "data" / "music";
    fs::create_directories(dst, ec);
    int failures = 0;
    for (const fs::path& p : scores) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string name = p.filename().string(), error;
        CompiledSong song;
        if (!in || !compileScore(text.str(), name, song, error)) {
            std::fprintf(stderr, "gdassets: %s\n", in ? error.c_str() : (name + ": cannot read").c_str());
            ++failures;
            continue;
        }
        if (song.seconds < MIN_SECONDS || song.seconds > MAX_SECONDS) {
            std::fprintf(stderr, "gdassets: %s: plays %.1f s, outside %.0f-%.0f s\n", name.c_str(),
                         song.seconds, MIN_SECONDS, MAX_SECONDS);
            ++failures;
            continue;
        }
        fs::path out = dst / p.stem().replace_extension(".mid");
        std::ofstream o(out, std::ios::binary);
        o.write(reinterpret_cast<const char*>(song.midi.data()), std::streamsize(song.midi.size()));
        o.close();
        if (!o) {
            std::fprintf(stderr, "gdassets: cannot write %s\n", out.string().c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
