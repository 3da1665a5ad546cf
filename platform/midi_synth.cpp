#include "platform/midi_synth.h"

#include "platform/fluid_lib.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// Only called where a synthesizer exists, so the library is loaded.
static const FluidLib* fl() { return fluidLib(); }

struct MidiSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // The gain found after creation. Volumes are scaled from this value, not from the current
    // gain, so repeated changes do not compound.
    double baseGain = 0.2;
};

// FluidSynth's own default soundfont first (what a distribution configured),
// then the usual General MIDI files under each XDG data folder, the player's
// own before the system's.
static const char* const soundFontNames[] = {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2"};

std::vector<std::string> soundFontSearchPaths(const char* fluidDefault, const char* dataHome,
                                              const char* home, const char* dataDirs) {
    std::vector<std::string> paths;
    if (fluidDefault && *fluidDefault) paths.push_back(fluidDefault);
    // Relative entries are ignored, as the base directory rules say.
    std::vector<std::string> dirs;
    if (dataHome && dataHome[0] == '/') dirs.push_back(dataHome);
    else if (home && home[0] == '/') dirs.push_back(std::string(home) + "/.local/share");
    std::string list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
        start = end + 1;
    }
    for (std::string& dir : dirs) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        for (const char* name : soundFontNames) paths.push_back(dir + "/sounds/sf2/" + name);
    }
    std::vector<std::string> unique;
    for (const std::string& p : paths)
        if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
    return unique;
}

static std::vector<std::string> soundFontCandidates() {
    std::string fluidDefault;
    fluid_settings_t* settings = fluidLib() ? fl()->newSettings() : nullptr;
    if (settings) {
        char* dflt = nullptr;
        if (fl()->settingsDupStr(settings, "synth.default-soundfont", &dflt) == FLUID_OK && dflt)
            fluidDefault = dflt;
        fl()->free(dflt);
        fl()->deleteSettings(settings);
    }
    // The game reads no environment: the player's own data folder comes from
    // the password database, the system's are the standard ones.
    const passwd* pw = getpwuid(getuid());
    return soundFontSearchPaths(fluidDefault.c_str(), nullptr, pw ? pw->pw_dir : nullptr, nullptr);
}

// Looked up once: the answer stays valid for the whole run.
static const std::vector<std::string>& candidates() {
    static const std::vector<std::string> list = soundFontCandidates();
    return list;
}

const char* findSoundFont() {
    for (const std::string& path : candidates()) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path.c_str();
    }
    return nullptr;
}

std::string soundFontPaths() {
    std::string list;
    for (const std::string& path : candidates()) list += (list.empty() ? "" : ", ") + path;
    return list;
}

// FluidSynth's errors explain a missing song; its warnings and chatter stay out.
static void logFluidError(int, const char* message, void*) {
    printf("FluidSynth: %s\n", message ? message : "");
    fflush(stdout);
}

static void routeLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR}) fl()->setLogFunction(level, logFluidError, nullptr);
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fl()->setLogFunction(level, nullptr, nullptr);
    });
}

// No audio driver: the player thread renders the samples itself.
MidiSynth* createMidiSynth(const char* soundFont) {
    if (!soundFont || !fluidLib()) return nullptr;
    routeLogs();
    auto* s = new MidiSynth;
    s->settings = fl()->newSettings();
    if (!s->settings) {
        delete s;
        return nullptr;
    }
    // Sized to our songs: at most 16 notes held at once on the 16 General
    // MIDI channels, reverb sends but no chorus. Only the presets a song
    // selects have their samples in memory.
    fl()->settingsSetInt(s->settings, "synth.polyphony", 64);
    fl()->settingsSetInt(s->settings, "synth.reverb.active", 1);
    fl()->settingsSetInt(s->settings, "synth.chorus.active", 0);
    fl()->settingsSetInt(s->settings, "synth.dynamic-sample-loading", 1);
    s->synth = fl()->newSynth(s->settings);
    if (!s->synth || fl()->sfload(s->synth, soundFont, 1) == FLUID_FAILED) {
        destroyMidiSynth(s);
        return nullptr;
    }
    s->baseGain = fl()->getGain(s->synth);
    return s;
}

void destroyMidiSynth(MidiSynth* s) {
    if (!s) return;
    if (s->synth) fl()->deleteSynth(s->synth);
    if (s->settings) fl()->deleteSettings(s->settings);
    delete s;
}

int midiSynthSampleRate(const MidiSynth* s) {
    double rate = 44100;
    if (s) fl()->settingsGetNum(s->settings, "synth.sample-rate", &rate);
    return (int)rate;
}

void midiSynthShortMessage(MidiSynth* s, uint32_t message) {
    if (!s) return;
    int status = message & 0xFF;
    int chan = status & 0x0F;
    int d1 = (message >> 8) & 0x7F;
    int d2 = (message >> 16) & 0x7F;
    fluid_synth_t* fs = s->synth;
    switch (status >> 4) {
    case 0x8: fl()->noteOff(fs, chan, d1); break;
    case 0x9:
        if (d2) fl()->noteOn(fs, chan, d1, d2);
        else fl()->noteOff(fs, chan, d1);
        break;
    case 0xA: fl()->keyPressure(fs, chan, d1, d2); break;
    case 0xB: fl()->cc(fs, chan, d1, d2); break;
    case 0xC: fl()->programChange(fs, chan, d1); break;
    case 0xD: fl()->channelPressure(fs, chan, d1); break;
    case 0xE: fl()->pitchBend(fs, chan, d1 | (d2 << 7)); break;
    default: break;
    }
}

void midiSynthAllNotesOff(MidiSynth* s) {
    if (!s) return;
    for (int chan = 0; chan < 16; chan++) fl()->allNotesOff(s->synth, chan);
}

void midiSynthSetVolume(MidiSynth* s, uint32_t volume) {
    if (!s) return;
    double left = (volume & 0xFFFF) / 65535.0;
    double right = (volume >> 16) / 65535.0;
    fl()->setGain(s->synth, (float)(s->baseGain * (left + right) / 2));
}

int midiSynthRender(MidiSynth* s, int16_t* out, int frames) {
    if (!s || !out || frames <= 0) return 0;
    if (fl()->writeS16(s->synth, frames, out, 0, 2, out, 1, 2) != FLUID_OK) return 0;
    return frames;
}

// What a division leaves over is carried into the next call, so rounding does not build up into
// drift. With division 96 and tempo 500000, three single ticks give 5208, 5208 and 5209, together
// exactly 15625.
uint64_t MidiTiming::ticksToUs(uint32_t ticks) {
    if (division & 0x8000) {
        // Time-code division: frames per second in the high byte (negated),
        // ticks per frame in the low byte; the tempo does not apply.
        uint64_t fps = (uint64_t)(-(int8_t)(division >> 8));
        uint64_t perFrame = division & 0xFF;
        // Division 0xE728 means 25 frames of 40 ticks, so 1000 ticks a second and 1000
        // microseconds a tick. The lower bound of 1 avoids dividing by zero when the low byte is
        // 0.
        uint64_t perSecond = std::max<uint64_t>(fps * perFrame, 1);
        uint64_t num = (uint64_t)ticks * 1000000 + remainder;
        remainder = num % perSecond;
        return num / perSecond;
    }
    uint64_t div = division ? division : 1;
    uint64_t num = (uint64_t)ticks * tempo + remainder;
    remainder = num % div;
    return num / div;
}

int renderStreamEvents(MidiSynth* s, const MidiStreamEvent* events, int count, uint16_t division,
                       int16_t* out, int frames) {
    if (!s || !out || frames <= 0) return 0;
    MidiTiming timing;
    timing.division = division;
    uint64_t rate = (uint64_t)midiSynthSampleRate(s);
    uint64_t nowUs = 0;
    int done = 0;
    for (int i = 0; i <= count && done < frames; i++) {
        int until = frames;
        if (i < count) {
            nowUs += timing.ticksToUs(events[i].deltaTime);
            until = (int)std::min<uint64_t>(nowUs * rate / 1000000, (uint64_t)frames);
        }
        if (until > done) {
            midiSynthRender(s, out + 2 * done, until - done);
            done = until;
        }
        if (i < count) {
            uint32_t word = events[i].event;
            if (midiEventType(word) == MEVT_SHORTMSG) midiSynthShortMessage(s, midiEventData(word));
            else if (midiEventType(word) == MEVT_TEMPO) timing.tempo = midiEventData(word);
        }
    }
    return done;
}
