#include "core/config.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/vfile.h"

const char* const CONFIG_PATH = "game.cfg";

namespace {

// A forward-only character stream with one character of look-ahead over the
// file layer: reading never goes back, as scanf over the stream would.
struct CharStream {
    explicit CharStream(PackedFile f) : file(f) {}
    PackedFile file;
    unsigned char buf[256];
    size_t len = 0, pos = 0;

    int peek() {
        if (pos == len) {
            len = pfRead(buf, 1, sizeof buf, file);
            pos = 0;
            if (len == 0) return EOF;
        }
        return buf[pos];
    }
    void next() { pos++; }
    // The rest of the line, without the blanks around it.
    void restOfLine(char* out, size_t size) {
        while (peek() == ' ' || peek() == '\t') next();
        size_t n = 0;
        while (peek() != EOF && peek() != '\n') {
            if (n + 1 < size) out[n++] = static_cast<char>(peek());
            next();
        }
        while (n > 0 && std::isspace(static_cast<unsigned char>(out[n - 1]))) n--;
        out[n] = 0;
    }
    void skipSpace() {
        while (peek() != EOF && std::isspace(peek())) next();
    }
    // Consumes the key as far as it matches; true when it matched whole.
    bool match(const char* key) {
        for (; *key; key++) {
            if (peek() != static_cast<unsigned char>(*key)) return false;
            next();
        }
        return true;
    }
    // An optionally signed decimal integer after blanks; values beyond 32 bits
    // are clamped, as strtol does.
    bool number(int32_t& out) {
        skipSpace();
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            next();
        }
        if (peek() == EOF || !std::isdigit(peek())) return false;
        long long v = 0;
        while (peek() != EOF && std::isdigit(peek())) {
            if (v <= INT32_MAX) v = v * 10 + (peek() - '0');
            next();
        }
        if (negative) v = -v;
        if (v > INT32_MAX) v = INT32_MAX;
        if (v < INT32_MIN) v = INT32_MIN;
        out = static_cast<int32_t>(v);
        return true;
    }
};

struct ConfigKey {
    const char* key;
    int32_t Options::*field;
};

const ConfigKey configKeys[] = {
    {"FULLSCREEN", &Options::fullscreen}, {"COLOR_DEPTH", &Options::colorDepth},
    {"SHOW_FPS", &Options::showFps},      {"PLAY_DEMO", &Options::playDemo},
    {"PLAYER", &Options::playerFigure},   {"MUSIC", &Options::music},
};

// Settings the six lines do not hold: written after them, read in any order,
// so a reader that knows only the six sees the file as before.
const ConfigKey volumeKeys[] = {
    {"EFFECTS_VOLUME", &Options::effectsVolume},
    {"MUSIC_VOLUME", &Options::musicVolume},
};
const ConfigKey toggleKeys[] = {
    {"SHOW_STEPS", &Options::showReadout},
    {"COLOUR_MARKS", &Options::colourMarks},
};
const ConfigKey extraKeys[] = {
    {"WHOLE_SCALE", &Options::wholeScale},
    {"LOG_DETAIL", &Options::logDetail},
    volumeKeys[0],
    volumeKeys[1],
    toggleKeys[0],
    toggleKeys[1],
};

// "WINDOW_SCALE 2" or "WINDOW_SCALE 1.25": the window's scale, kept in
// hundredths (digits past the second are dropped).
bool readScale(CharStream& in, int32_t& percent) {
    int32_t whole;
    if (!in.number(whole)) return false;
    if (whole < 0 || whole > 100) whole = whole < 0 ? 0 : 100;
    int32_t hundredths = 0;
    if (in.peek() == '.') {
        in.next();
        for (int digit = 0; in.peek() != EOF && std::isdigit(in.peek()); digit++, in.next())
            if (digit < 2) hundredths += (in.peek() - '0') * (digit == 0 ? 10 : 1);
    }
    percent = whole * 100 + hundredths;
    return true;
}

// "CONTROL <ACTION> <binding>" and "PAD_BUTTON <ACTION> <n>"; a line for an
// action or key this game does not know is skipped.
void readControlLine(CharStream& in, Options& opts, bool pad) {
    char word[32], rest[64];
    in.restOfLine(rest, sizeof rest);
    size_t n = 0;
    while (rest[n] && !std::isspace(static_cast<unsigned char>(rest[n])) && n + 1 < sizeof word) {
        word[n] = rest[n];
        n++;
    }
    word[n] = 0;
    const char* value = rest + n;
    while (*value == ' ' || *value == '\t') value++;
    const int action = controlFromWord(word);
    if (action < 0) return;
    if (!pad) {
        parseBinding(value, &opts.controls.keys[action]);
        return;
    }
    char* end = nullptr;
    const long b = std::strtol(value, &end, 10);
    if (end != value && b >= PAD_NONE && b < PAD_BUTTONS)
        opts.controls.padButton[action] = static_cast<int8_t>(b);
}

// "LANGUAGE de": a code of letters only, so it can name a catalog.
void readLanguage(CharStream& in, Options& opts) {
    char code[32];
    in.restOfLine(code, sizeof code);
    size_t n = std::strlen(code);
    if (n < 2 || n >= sizeof opts.language) return;
    for (size_t i = 0; i < n; i++)
        if (!std::islower(static_cast<unsigned char>(code[i]))) return;
    std::memcpy(opts.language, code, n + 1);
}

int32_t clampVolume(int32_t v) { return v < 0 ? 0 : v > 10 ? 10 : v; }

// The words after the six: a known extra key takes the number after it.
void readExtraKeys(CharStream& in, Options& opts) {
    for (;;) {
        in.skipSpace();
        if (in.peek() == EOF) return;
        char word[32];
        size_t n = 0;
        while (in.peek() != EOF && !std::isspace(in.peek())) {
            if (n + 1 < sizeof word) word[n++] = static_cast<char>(in.peek());
            in.next();
        }
        word[n] = 0;
        if (std::strcmp(word, "CONTROL") == 0) readControlLine(in, opts, false);
        if (std::strcmp(word, "PAD_BUTTON") == 0) readControlLine(in, opts, true);
        if (std::strcmp(word, "LANGUAGE") == 0) readLanguage(in, opts);
        int32_t value;
        if (std::strcmp(word, "WINDOW_SCALE") == 0 && readScale(in, value)) opts.windowPercent = value;
        for (const ConfigKey& k : extraKeys)
            if (std::strcmp(word, k.key) == 0 && in.number(value)) opts.*k.field = value;
    }
}

}  // namespace

int readConfig(const char* path, Options& opts) {
    PackedFile f = pfOpen(path, "r");
    if (!f) {
        printf("I cannont read game.cfg\n");
        return -1;
    }
    CharStream in(f);
    // Each key is tried once, in order, where the last one stopped: a line
    // out of place keeps its default and may block the keys after it.
    for (const ConfigKey& k : configKeys) {
        if (!in.match(k.key)) continue;
        int32_t value;
        if (!in.number(value)) continue;
        opts.*k.field = value;
        in.skipSpace();
    }
    // Extra settings follow the six, so a reader of the six never sees them.
    readExtraKeys(in, opts);
    if (opts.windowPercent < 0) opts.windowPercent = 0;
    opts.wholeScale = opts.wholeScale != 0;
    opts.effectsVolume = clampVolume(opts.effectsVolume);
    opts.musicVolume = clampVolume(opts.musicVolume);
    pfClose(f);
    return 0;
}

int writeConfig(const char* path, const Options& opts) {
    PackedFile f = pfCreate(path);
    if (!f) {
        printf("I cannot open game.cfg for writing\n");
        return -1;
    }
    for (const ConfigKey& k : configKeys) pfPrintf(f, "%s %d\n", k.key, opts.*k.field);
    // Only a scale the player chose; otherwise the window fits each desktop.
    if (opts.windowPercent > 0 && opts.windowPercent % 100 == 0)
        pfPrintf(f, "WINDOW_SCALE %d\n", opts.windowPercent / 100);
    else if (opts.windowPercent > 0 && opts.windowPercent % 10 == 0)
        pfPrintf(f, "WINDOW_SCALE %d.%d\n", opts.windowPercent / 100, opts.windowPercent % 100 / 10);
    else if (opts.windowPercent > 0)
        pfPrintf(f, "WINDOW_SCALE %d.%02d\n", opts.windowPercent / 100, opts.windowPercent % 100);
    if (opts.wholeScale) pfPrintf(f, "WHOLE_SCALE 1\n");
    if (opts.logDetail) pfPrintf(f, "LOG_DETAIL %d\n", opts.logDetail);
    for (const ConfigKey& k : volumeKeys) pfPrintf(f, "%s %d\n", k.key, opts.*k.field);
    // The new settings only where the player changed them: a file of a
    // player who changed nothing stays as it was.
    for (const ConfigKey& k : toggleKeys)
        if (opts.*k.field) pfPrintf(f, "%s 1\n", k.key);
    if (std::strcmp(opts.language, "en") != 0) pfPrintf(f, "LANGUAGE %s\n", opts.language);
    for (int a = 0; a < CONTROL_COUNT; a++)
        if (opts.controls.keys[a] != defaultBinding(a))
            pfPrintf(f, "CONTROL %s %s\n", controlWord(a), bindingName(opts.controls.keys[a]).c_str());
    for (int a = 0; a < CONTROL_COUNT; a++)
        if (opts.controls.padButton[a] != PAD_LAYOUT)
            pfPrintf(f, "PAD_BUTTON %s %d\n", controlWord(a), opts.controls.padButton[a]);
    if (pfCommit(f) != 0) {
        printf("I cannot open game.cfg for writing\n");
        return -1;
    }
    return 0;
}

int saveOptions() { return writeConfig(CONFIG_PATH, options); }
