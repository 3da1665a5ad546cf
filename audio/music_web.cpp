// Level music in the browser: the songs were rendered at build time through
// the desktop's MIDI path and are streamed by the page (Module.gdMusic in
// gleamdeep-page.js), on the same audio context as the sound effects.
#include <emscripten.h>

#include <string>

#include "audio/music.h"
#include "audio/musicplayer.h"
#include "audio/sound.h"

static std::string currentSong;
static int musicLevel = 10;

// "data/music/cavern.mid" plays as "music/cavern".
static std::string songName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int startMusic(const char* path) {
    if (path) currentSong = songName(path);
    if (currentSong.empty()) return 0;
    EM_ASM(
        {
            if (Module.gdMusic) Module.gdMusic.play(UTF8ToString($0), $1 / 10);
        },
        currentSong.c_str(), audioSilenced() ? 0 : musicLevel);
    return 1;
}

void stopMusic() {
    currentSong.clear();
    EM_ASM({
        if (Module.gdMusic) Module.gdMusic.stop();
    });
}

int tickMusic() {
    if (currentSong.empty()) return 0;
    return EM_ASM_INT({ return Module.gdMusic && Module.gdMusic.playing() ? 1 : 0; });
}

void setMusicLevel(int level) {
    musicLevel = level < 0 ? 0 : level > 10 ? 10 : level;
    setMusicVolume();
}

// The music level, or nothing while the game is silenced (focus lost).
void setMusicVolume() {
    int level = audioSilenced() ? 0 : musicLevel;
    EM_ASM(
        {
            if (Module.gdMusic) Module.gdMusic.volume($0 / 10);
        },
        level);
}
