// Score compiler: reads the text score, expands patterns and repeats, lays the
// notes out in ticks and writes a format-1 Standard MIDI File whose last event
// (a tempo event in the conductor track) sits exactly on the loop point.
#include "tools/gdassets/music_score.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// 480 ticks to a quarter note keeps the short values whole: a 32nd is 1920 / 32 = 60 ticks, and
// its triplet 40.
constexpr int PPQ = 480;
constexpr int WHOLE = PPQ * 4;

struct Tok {
    std::string s;
    int line;
};

// One event with an absolute tick. bytes holds the status byte and its data; the delta time is put
// in front by appendTrack once the events are sorted.
struct Ev {
    int tick;
    int prio;  // at one tick: note-offs first, then settings, then note-ons
    std::vector<uint8_t> bytes;
};

// Settings keep these defaults when the TRACK block doesn't give them, except channel, whose -1
// makes parseScore reject the track.
struct Track {
    std::string name;
    int channel = -1;  // 0-based
    int program = 0;   // 1-128, 0 = none
    int volume = 100, pan = 64, reverb = 40, chorus = 0;
    std::vector<Tok> body;
    // Line of the TRACK keyword, for errors that concern the track as a whole.
    int line = 0;
};

struct Score {
    std::string title;
    int bpm = 100;
    int beats = 4, beatUnit = 4;
    // Bodies stay unexpanded here, so a block may use a pattern that is defined further down.
    std::map<std::string, std::vector<Tok>> patterns;
    std::vector<Track> tracks;
};

// Thrown by fail() from any depth of parsing or layout and turned into the error string by
// compileScore, so it doesn't reach callers.
struct Fail {
    std::string what;
};

[[noreturn]] void fail(const std::string& name, int line, const std::string& what) {
    throw Fail{name + ":" + std::to_string(line) + ": " + what};
}

// All letters must be capitals. Note tokens are lower case or hold digits and signs, so one such
// character makes the line a note line.
bool isKeyword(const std::string& w) {
    if (w.empty()) return false;
    for (char c : w)
        if (!std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

int toInt(const std::string& name, int line, const std::string& s, int lo, int hi) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < lo || v > hi)
        fail(name, line,
             "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got \"" + s +
                 "\"");
    return int(v);
}

// Reads line by line with one state, where. TRACK and PATTERN are accepted at TOP alone, so blocks
// can't nest, and END leads back to TOP.
Score parseScore(const std::string& text, const std::string& name) {
    Score sc;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    enum { TOP, IN_TRACK, IN_PATTERN } where = TOP;
    // Token list of the open block. It keeps its old value after END, so note lines must be
    // refused at TOP before it is used. A new track may move the older ones in memory, but body is
    // set anew on the same line.
    std::vector<Tok>* body = nullptr;
    while (std::getline(in, raw)) {
        ++line;
        // A comment starts at a "#" that begins a word ("c#4" is a note).
        std::string l = raw;
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(l[i - 1])))) {
                l.erase(i);
                break;
            }
        std::istringstream ws(l);
        std::vector<std::string> words;
        // Splitting at white space also drops the "\r" of files with CRLF line ends.
        for (std::string w; ws >> w;) words.push_back(w);
        if (words.empty()) continue;
        const std::string& k = words[0];
        if (!isKeyword(k)) {
            if (where == TOP) fail(name, line, "notes outside a TRACK or PATTERN");
            for (std::string w : words) {
                // Groups may hug their notes: "(c4:8 d4)x2" is "(", "c4:8", "d4", ")x2".
                while (w.size() > 1 && w[0] == '(') {
                    body->push_back({"(", line});
                    w.erase(0, 1);
                }
                size_t close;
                // Each search starts at 1 so that a leading ")" stays in front of its own count.
                // "d4))x2" gives "d4", then ")", and the rest ")x2" is pushed after the loop.
                while ((close = w.find(')', 1)) != std::string::npos) {
                    body->push_back({w.substr(0, close), line});
                    w.erase(0, close);
                    size_t next = w.find(')', 1);
                    if (next == std::string::npos) break;
                    body->push_back({w.substr(0, next), line});
                    w.erase(0, next);
                }
                body->push_back({w, line});
            }
            continue;
        }
        auto arg = [&](int lo, int hi) {
            if (words.size() != 2) fail(name, line, k + " takes one number");
            return toInt(name, line, words[1], lo, hi);
        };
        if (k == "END") {
            if (where == TOP) fail(name, line, "END without TRACK or PATTERN");
            where = TOP;
        } else if (where == TOP && k == "SONG") {
            // Cut from the line and not from words, to keep the spacing inside the title. A blank
            // title ends up empty: both searches return npos, and npos + 1 is 0.
            sc.title = l.substr(l.find("SONG") + 4);
            sc.title.erase(0, sc.title.find_first_not_of(" \t"));
            sc.title.erase(sc.title.find_last_not_of(" \t\r") + 1);
        } else if (where == TOP && k == "TEMPO") {
            sc.bpm = arg(20, 300);
        } else if (where == TOP && k == "METER") {
            if (words.size() != 3) fail(name, line, "METER takes beats and beat unit");
            sc.beats = toInt(name, line, words[1], 1, 16);
            sc.beatUnit = toInt(name, line, words[2], 1, 16);
            // The ticks per beat and the meter event both rely on a power of two here.
            if (sc.beatUnit != 2 && sc.beatUnit != 4 && sc.beatUnit != 8)
                fail(name, line, "beat unit must be 2, 4 or 8");
        } else if (where == TOP && k == "PATTERN") {
            if (words.size() != 2) fail(name, line, "PATTERN takes a name");
            // Without this test the second definition would be appended to the first one's tokens.
            if (sc.patterns.count(words[1])) fail(name, line, "pattern " + words[1] + " defined twice");
            body = &sc.patterns[words[1]];
            where = IN_PATTERN;
        } else if (where == TOP && k == "TRACK") {
            sc.tracks.emplace_back();
            sc.tracks.back().name = words.size() > 1 ? words[1] : "Track";
            sc.tracks.back().line = line;
            body = &sc.tracks.back().body;
            where = IN_TRACK;
        } else if (where == IN_TRACK && k == "CHANNEL") {
            // Stored from 0 so that it can be or-ed into the low four bits of a status byte.
            sc.tracks.back().channel = arg(1, 16) - 1;
        } else if (where == IN_TRACK && k == "PROGRAM") {
            sc.tracks.back().program = arg(1, 128);
        } else if (where == IN_TRACK && k == "VOLUME") {
            sc.tracks.back().volume = arg(0, 127);
        } else if (where == IN_TRACK && k == "PAN") {
            sc.tracks.back().pan = arg(0, 127);
        } else if (where == IN_TRACK && k == "REVERB") {
            sc.tracks.back().reverb = arg(0, 127);
        } else if (where == IN_TRACK && k == "CHORUS") {
            sc.tracks.back().chorus = arg(0, 127);
        } else {
            fail(name, line, "unknown or misplaced keyword " + k);
        }
    }
    if (where != TOP) fail(name, line, "missing END");
    if (sc.tracks.empty()) fail(name, line, "no TRACK");
    // Tested after the whole text is read, since CHANNEL may stand anywhere in its block, even
    // after the notes.
    for (const Track& t : sc.tracks)
        if (t.channel < 0) fail(name, t.line, "track " + t.name + " has no CHANNEL");
    return sc;
}

// Flattens patterns (@name) and repeats ("(" ... ")x3") into one token list.
void expand(const Score& sc, const std::string& name, const std::vector<Tok>& in, size_t& pos,
            std::vector<Tok>& out, int depth, bool inGroup) {
    // Groups and patterns both add to depth, so a pattern that uses itself ends here instead of
    // recursing without end.
    if (depth > 16) fail(name, in.empty() ? 0 : in[0].line, "patterns nest too deep");
    while (pos < in.size()) {
        const Tok& t = in[pos++];
        if (t.s == "(") {
            int line = t.line;
            std::vector<Tok> inner;
            // pos is shared with the inner call, which returns just after the matching ")" or
            // throws. That is why in[pos - 1] is the closing token.
            expand(sc, name, in, pos, inner, depth + 1, true);
            const Tok& close = in[pos - 1];
            // A bare ")" plays the group twice; ")x3" takes the number after the "x".
            int times = close.s == ")" ? 2 : toInt(name, close.line, close.s.substr(2), 1, 64);
            (void)line;
            // inner is already flat, so nested counts multiply: "((c4)x2 d4)x3" gives 3 * 3 = 9
            // tokens. The copies keep their source line for error messages.
            for (int i = 0; i < times; ++i) out.insert(out.end(), inner.begin(), inner.end());
        } else if (t.s == ")" || t.s.rfind(")x", 0) == 0) {
            if (!inGroup) fail(name, t.line, "\")\" without \"(\"");
            return;
        } else if (t.s[0] == '@') {
            auto it = sc.patterns.find(t.s.substr(1));
            if (it == sc.patterns.end()) fail(name, t.line, "unknown pattern " + t.s);
            // A pattern has its own cursor and starts outside any group, so it must close the
            // groups it opens and can't close one of its user.
            size_t p = 0;
            expand(sc, name, it->second, p, out, depth + 1, false);
        } else {
            out.push_back(t);
        }
    }
    if (inGroup) fail(name, in.empty() ? 0 : in.back().line, "\"(\" without \")\"");
}

const std::map<std::string, int>& drumNames() {
    static const std::map<std::string, int> m = {
        {"bd", 36},   {"bd2", 35}, {"rim", 37}, {"sd", 38},  {"clap", 39}, {"sd2", 40}, {"lt", 45},
        {"hh", 42},   {"ph", 44},  {"oh", 46},  {"mt", 47},  {"ht", 50},   {"cr", 49},  {"rd", 51},
        {"ch", 52},   {"rb", 53},  {"tb", 54},  {"sp", 55},  {"cb", 56},   {"hb", 60},  {"lb", 61},
        {"cg", 63},   {"lc", 64},  {"cab", 69}, {"mar", 70}, {"cl", 75},   {"wb", 76},  {"lw", 77},
        {"mtri", 80}, {"tri", 81}, {"shk", 82}, {"lft", 41}, {"hft", 43},
    };
    return m;
}

// Duration in ticks: "4" quarter, "8." dotted eighth, "4t" triplet quarter, "2+8" a sum.
int parseDuration(const std::string& name, int line, const std::string& s) {
    int total = 0;
    size_t start = 0;
    // The "<=" lets an empty last term be seen: "4+" comes round with start at the end of the
    // string and fails for want of a digit.
    while (start <= s.size()) {
        size_t plus = s.find('+', start);
        std::string term = s.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        size_t i = 0;
        while (i < term.size() && std::isdigit(static_cast<unsigned char>(term[i]))) ++i;
        if (i == 0) fail(name, line, "bad duration \"" + s + "\"");
        int n = std::atoi(term.substr(0, i).c_str());
        if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32)
            fail(name, line, "duration must be 1, 2, 4, 8, 16 or 32: \"" + s + "\"");
        // add is the part the next dot contributes, halved each time: "8." is 240 + 120 = 360,
        // "4.." is 480 + 240 + 120 = 840. A "t" takes two thirds: "4t" is 320.
        int ticks = WHOLE / n, add = ticks;
        for (; i < term.size(); ++i) {
            if (term[i] == '.') {
                add /= 2;
                ticks += add;
            } else if (term[i] == 't') {
                ticks = ticks * 2 / 3;
            } else {
                fail(name, line, "bad duration \"" + s + "\"");
            }
        }
        total += ticks;
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return total;
}

// Pitch of "c4", "f#3", "bb2" (c4 = 60), "n36", or a drum name; -1 if none.
int parsePitch(const std::string& s, int transpose) {
    if (s.size() >= 2 && s[0] == 'n' && std::isdigit(static_cast<unsigned char>(s[1]))) {
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        int v = std::atoi(s.c_str() + 1);
        return v <= 127 ? v : -1;
    }
    auto d = drumNames().find(s);
    if (d != drumNames().end()) return d->second;
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    if (s.empty() || s[0] < 'a' || s[0] > 'g') return -1;
    int p = semis[s[0] - 'a'];
    size_t i = 1;
    if (i + 1 < s.size() && (s[i] == '#' || s[i] == 'b') &&
        std::isdigit(static_cast<unsigned char>(s[i + 1])))
        p += s[i++] == '#' ? 1 : -1;
    if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    p += 12 * (s[i] - '0' + 1) + transpose;
    return p >= 0 && p <= 127 ? p : -1;
}

// Writes seven bits a byte, highest group first, with the top bit set on all but the last. The
// groups are gathered low end first and then reversed: 480 becomes 0x83 0x60. Five bytes are
// enough for 32 bits.
void putVarLen(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) b.push_back(tmp[--n]);
}

// Big-endian, as chunk lengths in a MIDI file are.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 3; k >= 0; --k) b.push_back(uint8_t(v >> (8 * k)));
}

Ev meta(int tick, uint8_t type, const std::vector<uint8_t>& data) {
    Ev e{tick, 1, {0xFF, type}};
    putVarLen(e.bytes, uint32_t(data.size()));
    e.bytes.insert(e.bytes.end(), data.begin(), data.end());
    return e;
}

Ev tempoEvent(int tick, int bpm) {
    // Microseconds per quarter note, 600000 at 100 bpm. The slowest tempo the parser lets through,
    // 20 bpm, gives 3000000, which fits the three bytes.
    uint32_t us = uint32_t(60000000 / bpm);
    return meta(tick, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}

void appendTrack(std::vector<uint8_t>& file, std::vector<Ev>& evs, int endTick) {
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.prio < b.prio;
    });
    std::vector<uint8_t> body;
    int now = 0;
    for (const Ev& e : evs) {
        putVarLen(body, uint32_t(e.tick - now));
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    putVarLen(body, uint32_t(std::max(0, endTick - now)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

// A "bpm=" token from any track. They are gathered in one list because the tempo map goes into the
// conductor track.
struct TempoChange {
    int tick, bpm;
};

// Lays one track's tokens out as MIDI events; returns the track's end tick.
int layTrack(const Score& sc, const std::string& name, const Track& tr, int trackIndex, std::vector<Ev>& evs,
             std::vector<TempoChange>& tempos) {
    std::vector<Tok> toks;
    size_t pos = 0;
    expand(sc, name, tr.body, pos, toks, 0, false);

    const int beatTicks = WHOLE / sc.beatUnit, barTicks = beatTicks * sc.beats;
    const uint8_t ch = uint8_t(tr.channel);
    auto cc = [&](int tick, int c, int v) {
        evs.push_back({tick, 1, {uint8_t(0xB0 | ch), uint8_t(c), uint8_t(v)}});
    };

    std::vector<uint8_t> nm(tr.name.begin(), tr.name.end());
    evs.push_back(meta(0, 0x03, nm));
    cc(0, 121, 0);
    if (tr.program > 0) evs.push_back({0, 1, {uint8_t(0xC0 | ch), uint8_t(tr.program - 1)}});
    cc(0, 7, tr.volume);
    cc(0, 10, tr.pan);
    cc(0, 91, tr.reverb);
    cc(0, 93, tr.chorus);

    struct Note {
        int tick, len, pitch, vel, gate;
    };
    std::vector<Note> notes;
    std::vector<size_t> last;  // the notes a "-" extends
    int tick = 0, dur = PPQ, vel = 90, gate = 90, transpose = 0;
    bool inChord = false;
    std::vector<int> chord;
    uint32_t jitter = 2166136261u + uint32_t(trackIndex) * 16777619u;

    auto humanVel = [&](int at) {
        jitter = jitter * 1664525u + 1013904223u;
        int v = vel + int((jitter >> 24) % 7) - 3;
        if (at % barTicks == 0) v += 6;
        else if (at % beatTicks == 0) v += 2;
        return std::clamp(v, 1, 127);
    };
    auto splitDur = [&](const Tok& t, std::string& head) {
        size_t colon = t.s.find(':');
        head = t.s.substr(0, colon);
        if (colon != std::string::npos) dur = parseDuration(name, t.line, t.s.substr(colon + 1));
    };

    for (const Tok& t : toks) {
        std::string s = t.s;
        std::string head;
        if (!inChord && s[0] == '[') {
            inChord = true;
            chord.clear();
            s.erase(0, 1);
            if (s.empty()) continue;
        }
        if (inChord) {
            size_t close = s.find(']');
            std::string p = s.substr(0, close);
            if (!p.empty()) {
                int pitch = parsePitch(p, transpose);
                if (pitch < 0) fail(name, t.line, "bad note \"" + p + "\" in chord");
                chord.push_back(pitch);
            }
            if (close == std::string::npos) continue;
            inChord = false;
            std::string rest = s.substr(close + 1);
            if (!rest.empty()) {
                if (rest[0] != ':') fail(name, t.line, "bad chord end \"" + t.s + "\"");
                dur = parseDuration(name, t.line, rest.substr(1));
            }
            if (chord.empty()) fail(name, t.line, "empty chord");
            last.clear();
            int v = humanVel(tick);
            for (int p2 : chord) {
                last.push_back(notes.size());
                notes.push_back({tick, dur, p2, v, gate});
            }
            tick += dur;
            continue;
        }
        if (s == "|") {
            if (tick % barTicks != 0)
                fail(name, t.line,
                     "bar check: " + std::to_string(tick % barTicks) + " ticks past bar " +
                         std::to_string(tick / barTicks + 1) + " in track " + tr.name);
        } else if (s.rfind("cc", 0) == 0 && s.find('=') != std::string::npos) {
            size_t eq = s.find('=');
            cc(tick, toInt(name, t.line, s.substr(2, eq - 2), 0, 127),
               toInt(name, t.line, s.substr(eq + 1), 0, 127));
        } else if (s.rfind("p=", 0) == 0) {
            evs.push_back(
                {tick, 1, {uint8_t(0xC0 | ch), uint8_t(toInt(name, t.line, s.substr(2), 1, 128) - 1)}});
        } else if (s.rfind("bpm=", 0) == 0) {
            tempos.push_back({tick, toInt(name, t.line, s.substr(4), 20, 300)});
        } else if (s[0] == 'v' && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1]))) {
            vel = toInt(name, t.line, s.substr(1), 1, 127);
        } else if (s[0] == '%' && s.size() > 1) {
            gate = toInt(name, t.line, s.substr(1), 1, 100);
        } else if (s[0] == 't' && s.size() > 1 &&
                   (s[1] == '+' || s[1] == '-' || std::isdigit(static_cast<unsigned char>(s[1])))) {
            transpose = toInt(name, t.line, s[1] == '+' ? s.substr(2) : s.substr(1), -48, 48);
        } else {
            splitDur(t, head);
            if (head == "r") {
                last.clear();
                tick += dur;
            } else if (head == "-") {
                if (last.empty()) fail(name, t.line, "\"-\" with no note to hold");
                for (size_t i : last) notes[i].len += dur;
                tick += dur;
            } else {
                bool drum = drumNames().count(head) != 0;
                int pitch = parsePitch(head, drum ? 0 : transpose);
                if (pitch < 0) fail(name, t.line, "bad token \"" + s + "\"");
                last.assign(1, notes.size());
                notes.push_back({tick, dur, pitch, humanVel(tick), gate});
                tick += dur;
            }
        }
    }
    if (inChord) fail(name, toks.empty() ? tr.line : toks.back().line, "chord not closed");

    for (const Note& n : notes) {
        int sound = std::max(1, n.len * n.gate / 100);
        evs.push_back({n.tick, 2, {uint8_t(0x90 | ch), uint8_t(n.pitch), uint8_t(n.vel)}});
        evs.push_back({n.tick + sound, 0, {uint8_t(0x80 | ch), uint8_t(n.pitch), 64}});
    }
    return tick;
}

}  // namespace

bool compileScore(const std::string& text, const std::string& name, CompiledSong& out, std::string& error) {
    try {
        Score sc = parseScore(text, name);
        const int barTicks = WHOLE / sc.beatUnit * sc.beats;
        std::vector<std::vector<Ev>> tracks(sc.tracks.size());
        std::vector<TempoChange> tempos;
        int endTick = -1;
        for (size_t i = 0; i < sc.tracks.size(); ++i) {
            int end = layTrack(sc, name, sc.tracks[i], int(i), tracks[i], tempos);
            if (endTick >= 0 && end != endTick)
                fail(name, sc.tracks[i].line,
                     "track " + sc.tracks[i].name + " lasts " + std::to_string(double(end) / barTicks) +
                         " bars, the first track " + std::to_string(double(endTick) / barTicks));
            endTick = end;
        }
        if (endTick <= 0 || endTick % barTicks != 0) fail(name, 0, "the song must last whole bars");

        // Conductor: name, meter, tempo map, and the final tempo event that marks the loop point.
        std::vector<Ev> cond;
        std::vector<uint8_t> title(sc.title.begin(), sc.title.end());
        cond.push_back(meta(0, 0x03, title));
        int logUnit = sc.beatUnit == 2 ? 1 : sc.beatUnit == 4 ? 2 : 3;
        cond.push_back(meta(0, 0x58, {uint8_t(sc.beats), uint8_t(logUnit), 24, 8}));
        cond.push_back(tempoEvent(0, sc.bpm));
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        double seconds = 0.0;
        int at = 0, bpm = sc.bpm;
        for (const TempoChange& t : tempos) {
            if (t.tick >= endTick) continue;
            seconds += double(t.tick - at) / PPQ * 60.0 / bpm;
            at = t.tick;
            bpm = t.bpm;
            cond.push_back(tempoEvent(t.tick, t.bpm));
        }
        seconds += double(endTick - at) / PPQ * 60.0 / bpm;
        cond.push_back(tempoEvent(endTick, bpm));

        std::vector<uint8_t>& f = out.midi;
        f.clear();
        f.insert(f.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1});
        size_t n = sc.tracks.size() + 1;
        f.push_back(uint8_t(n >> 8));
        f.push_back(uint8_t(n));
        f.push_back(uint8_t(PPQ >> 8));
        f.push_back(uint8_t(PPQ & 0xFF));
        appendTrack(f, cond, endTick);
        for (auto& t : tracks) appendTrack(f, t, endTick);
        out.seconds = seconds;
        out.bars = endTick / barTicks;
        return true;
    } catch (const Fail& e) {
        error = e.what;
        return false;
    }
}
