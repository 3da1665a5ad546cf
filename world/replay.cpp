#include "world/replay.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/gamestate.h"
#include "pack/vfile.h"
#include "world/tick.h"

long KeyScript::totalSteps() const {
    long n = 0;
    for (const ScriptSpan& s : spans) n += s.steps;
    return n;
}

// Walks the spans, taking each length off step until it falls inside one. With D for 3 steps and R
// for 2, step 4 becomes 1 in the second span and gives R.
uint8_t KeyScript::keysAt(long step) const {
    for (const ScriptSpan& s : spans) {
        if (step < s.steps) return s.keys;
        step -= s.steps;
    }
    return 0;
}

// The letters come out in a fixed order that parseKeys reads back, so a set has one spelling
// whatever order the script used.
std::string keyName(uint8_t keys) {
    if (!keys) return "-";
    std::string n;
    if (keys & PLAY_UP) n += 'U';
    if (keys & PLAY_DOWN) n += 'D';
    if (keys & PLAY_LEFT) n += 'L';
    if (keys & PLAY_RIGHT) n += 'R';
    return n;
}

// Upper and lower case count alike and a repeated letter changes nothing. An unknown letter gives
// -1, with the letters before it already set in *keys.
static int parseKeys(const std::string& tok, uint8_t* keys) {
    *keys = 0;
    if (tok == "-") return 0;
    for (char ch : tok) {
        switch (std::toupper(static_cast<unsigned char>(ch))) {
        case 'U': *keys |= PLAY_UP; break;
        case 'D': *keys |= PLAY_DOWN; break;
        case 'L': *keys |= PLAY_LEFT; break;
        case 'R': *keys |= PLAY_RIGHT; break;
        default: return -1;
        }
    }
    return 0;
}

// The most steps one line of a key script may give.
static const long KEY_SCRIPT_STEPS_MAX = 100000000;

int parseKeyScript(const char* text, KeyScript* out, std::string* error) {
    out->spans.clear();
    int lineNo = 0;
    const char* p = text ? text : "";
    while (*p) {
        const char* end = std::strchr(p, '\n');
        std::string line(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        p = end ? end + 1 : p + line.size();
        lineNo++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::vector<std::string> toks;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
            size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) j++;
            if (j > i) toks.push_back(line.substr(i, j - i));
            i = j;
        }
        for (size_t t = 0; t < toks.size(); t += 2) {
            ScriptSpan span{0, 1};
            if (parseKeys(toks[t], &span.keys) != 0) {
                if (error) *error = "line " + std::to_string(lineNo) + ": unknown keys \"" + toks[t] + "\"";
                return -1;
            }
            if (t + 1 < toks.size()) {
                const std::string& n = toks[t + 1];
                char* e = nullptr;
                long v = std::strtol(n.c_str(), &e, 10);
                if (n.empty() || *e || v < 0 || v > KEY_SCRIPT_STEPS_MAX) {
                    if (error) *error = "line " + std::to_string(lineNo) + ": bad step count \"" + n + "\"";
                    return -1;
                }
                span.steps = static_cast<int32_t>(v);
            }
            if (span.steps > 0) out->spans.push_back(span);
        }
    }
    return 0;
}

int loadKeyScript(const char* path, KeyScript* out, std::string* error) {
    // A plain file only: a FIFO or a device never blocks or floods the reader.
    uint64_t size = 0;
    FILE* f = path ? openRegularFile(path, "rb", &size) : nullptr;
    if (!f) {
        if (error) *error = std::string("cannot read key script ") + (path ? path : "(null)");
        return -1;
    }
    if (size > KEY_SCRIPT_LIMIT) {
        std::fclose(f);
        if (error) *error = std::string(path) + " is too large to be a key script";
        return -1;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= KEY_SCRIPT_LIMIT)
        text.append(buf, n);
    std::fclose(f);
    if (text.size() > KEY_SCRIPT_LIMIT) {
        if (error) *error = std::string(path) + " is too large to be a key script";
        return -1;
    }
    return parseKeyScript(text.c_str(), out, error);
}

std::string formatKeyScript(const KeyScript& script) {
    std::string s;
    size_t i = 0;
    while (i < script.spans.size()) {
        uint8_t k = script.spans[i].keys;
        long n = 0;
        while (i < script.spans.size() && script.spans[i].keys == k) n += script.spans[i++].steps;
        // A line holds at most what the reader takes: a longer run is split.
        for (; n > KEY_SCRIPT_STEPS_MAX; n -= KEY_SCRIPT_STEPS_MAX)
            s += keyName(k) + " " + std::to_string(KEY_SCRIPT_STEPS_MAX) + "\n";
        s += keyName(k) + " " + std::to_string(n) + "\n";
    }
    return s;
}

int beginPlay(PlaySession* s, const char* levelPath) {
    endPlay(s);
    s->state = RunRecord();
    s->player = new Player();
    s->level = new Level();
    s->state.player = s->player;
    s->state.currentLevel = s->level;
    s->level->state = &s->state;
    s->readResult = loadLevel(s->level, levelPath);
    s->step = 0;
    s->sounds = 0;
    advanceWorld(s->level, 0, StepKeys(), nullptr);
    return s->readResult;
}

// The pointers are cleared after deletion, so a second call does nothing more than reset step.
void endPlay(PlaySession* s) {
    if (s->level) {
        freeLevel(s->level);
        delete s->level;
        s->level = nullptr;
    }
    if (s->player) {
        delete s->player;
        s->player = nullptr;
    }
    s->step = 0;
}

void playStep(PlaySession* s, uint8_t keys) {
    StepKeys k;
    k.held = keys;
    // Cleared first, so events holds just this step's requests.
    s->events.clear();
    // A clock exactly STEP_MS ahead makes advanceWorld run one step: from 40 the clock is 60, and
    // the loop stops once lastStepTime reaches it.
    advanceWorld(s->level, s->level->lastStepTime + STEP_MS, k, &s->events);
    for (const WorldEvent& e : s->events.list)
        if (e.type == WorldEvent::Sound || e.type == WorldEvent::SoundOnce) s->sounds++;
    s->step++;
}

int playOutcome(const PlaySession* s) {
    if (s->readResult != 0 || !s->level) return PLAY_NOT_READ;
    // Tested before death, so collecting the last crystal in the step that kills the player still
    // completes the level. A target of 0 is completed at once.
    if (s->state.crystalsCollected >= s->level->crystalTarget) return PLAY_COMPLETED;
    if (s->player && s->player->dead) return PLAY_DIED;
    return PLAY_UNFINISHED;
}

// A session that is already decided, or whose level was not read, runs no step. The step reported
// is the session's own count, including steps played before this call.
PlayResult runKeyScript(PlaySession* s, const KeyScript& script) {
    PlayResult r;
    r.target = s->level ? s->level->crystalTarget : 0;
    int o = playOutcome(s);
    if (o == PLAY_UNFINISHED) {
        for (const ScriptSpan& span : script.spans) {
            // The outcome is checked inside the span too, so a long span stops at the very step
            // that decides the game.
            for (int32_t i = 0; i < span.steps && o == PLAY_UNFINISHED; i++) {
                playStep(s, span.keys);
                o = playOutcome(s);
            }
            if (o != PLAY_UNFINISHED) break;
        }
    }
    r.outcome = o;
    r.step = s->step;
    r.crystals = s->state.crystalsCollected;
    return r;
}

std::string describeResult(const PlayResult& r) {
    char buf[160];
    switch (r.outcome) {
    case PLAY_COMPLETED:
        std::snprintf(buf, sizeof buf, "completed at step %ld, crystals %d/%d", r.step, r.crystals, r.target);
        break;
    case PLAY_DIED:
        std::snprintf(buf, sizeof buf, "died at step %ld, crystals %d/%d", r.step, r.crystals, r.target);
        break;
    case PLAY_NOT_READ:
        std::snprintf(buf, sizeof buf, "unfinished after %ld steps, crystals %d/%d (level not read)", r.step,
                      r.crystals, r.target);
        break;
    default:
        std::snprintf(buf, sizeof buf, "unfinished after %ld steps, crystals %d/%d", r.step, r.crystals,
                      r.target);
        break;
    }
    return buf;
}

// Prefers the character kindFacts gives, then the one from the level file, then the kind itself.
// The last two count only from 33 to 126, so a blank or control code cannot upset the grid.
static char asciiFor(const LevelObject* o) {
    if (char shown = kindFacts(o->kind).shown) return shown;
    unsigned char fc = static_cast<unsigned char>(o->fileChar);
    if (fc > 32 && fc < 127) return static_cast<char>(fc);
    if (o->kind > 32 && o->kind < 127) return static_cast<char>(o->kind);
    return '?';
}

std::string renderGrid(const PlaySession* s) {
    std::string out;
    const Level* lv = s->level;
    if (!lv) return out;
    for (int r = 0; r < GRID_ROWS; r++) {
        for (int c = 0; c < GRID_COLS; c++) {
            char ch = ' ';
            // Later layers overwrite earlier ones: object, then monsters, then the player.
            if (const LevelObject* o = lv->slot(c, r)->object) ch = asciiFor(o);
            if (lv->monsters) {
                for (int i = 0; i < lv->monsters->monsterCount; i++) {
                    const Monster& m = lv->monsters->slots[i];
                    // The mask keeps the letter within m to p; kind 6 gives 2 and so 'o'.
                    if (m.active == 1 && m.col == c && m.row == r) ch = static_cast<char>('m' + (m.kind & 3));
                }
            }
            if (s->player && s->player->col == c && s->player->row == r) ch = s->player->dead ? 'K' : 'S';
            out += ch;
        }
        out += '\n';
    }
    return out;
}

void saveWorld(const PlaySession* s, WorldSnapshot* out) {
    saveWorldState(*s->level, &out->world);
    out->step = s->step;
}

void restoreWorld(PlaySession* s, const WorldSnapshot& snap) {
    restoreWorldState(*s->level, snap.world);
    s->step = snap.step;
}

uint64_t hashWorld(const PlaySession* s) { return hashWorldState(*s->level); }
