// Reading and writing level files and the quick save.
#include "world/level.h"

#include <cstdio>
#include <cstring>

#include "core/gamestate.h"
#include "core/stepio.h"
#include "core/celltable.h"
#include "pack/vfile.h"
#include "world/kinds.h"
#include "world/leveltext.h"
#include "world/monsters.h"
#include "world/player.h"

constexpr int LEVEL_LINE_MAX = 80;

// The first blank-delimited word (at most 31 characters).
static void firstWord(const char* line, char word[32]) {
    word[0] = 0;
    std::sscanf(line, " %31s", word);
}

static void resetRecord(Level* level) {
    level->title[0] = 0;
    level->musicName[0] = 0;
    level->crystalTarget = 0;
    level->graphicSet = 0;
    level->hasMusic = 0;
    level->resetObjects();
    for (Decoration& d : level->decorations) d = Decoration{0, 0, 0, 0};
    level->decorationCount = 0;
    level->isDemo = 0;
    level->lastStepTime = -1;
    // The pointer must be null or a live set here, which the Level constructor sees to. It is
    // nulled afterwards because loadLevel can return before it makes a new set.
    delete level->monsters;
    level->monsters = nullptr;
}

static void addDecoration(Level* level, int x, int y, int cell, int layer) {
    if (level->decorationCount >= DECORATION_LIMIT) return;
    if (cell < 0 || cell >= CELL_COUNT) return;
    level->decorations[level->decorationCount++] = Decoration{x, y, cell, layer};
}

// One keyword line; malformed lines are ignored.
static void applyKeyword(Level* level, const LevelText::Line& l) {
    const char* line = l.text.c_str();
    char word[32];
    firstWord(line, word);
    int a, b, c, d;
    if (!std::strcmp(word, "TELEPORT")) {
        if (std::sscanf(line, " TELEPORT %d %d %d %d", &a, &b, &c, &d) != 4) return;
        if (!insideGrid(a, b) || !insideGrid(c, d)) return;
        if (LevelObject* o = level->slot(a, b)->object) {
            o->targetCol = c;
            o->targetRow = d;
        }
    } else if (!std::strcmp(word, "DEMO")) {
        level->isDemo = 1;
    } else if (!std::strcmp(word, "MUSIC")) {
        char name[LEVEL_LINE_MAX];
        if (std::sscanf(line, " MUSIC %79s", name) != 1) return;
        std::snprintf(level->musicName, sizeof level->musicName, "%s", name);
        level->hasMusic = 1;
        if (level->events) {
            level->events->names.push_back(level->musicName);
            level->events->add(WorldEvent::MusicStart, static_cast<int32_t>(level->events->names.size() - 1));
        }
    } else if (!std::strcmp(word, "MONSTERS")) {
        if (std::sscanf(line, " MONSTERS %d", &a) != 1) return;
        level->monsters->readMonsterRecords(reinterpret_cast<const unsigned char*>(l.records.data()),
                                            l.recordCount, !level->quiet);
    } else if (!std::strcmp(word, "DECO")) {
        if (std::sscanf(line, " DECO %d %d %d %d", &a, &b, &c, &d) != 4) return;
        // A cell so far out that its pixel position does not fit is no cell.
        const long long px = static_cast<long long>(a) * CELL_SIZE,
                        py = static_cast<long long>(b) * CELL_SIZE;
        if (px != static_cast<int32_t>(px) || py != static_cast<int32_t>(py)) return;
        addDecoration(level, static_cast<int>(px), static_cast<int>(py), c, d);
    } else if (!std::strcmp(word, "DECOXY")) {
        if (std::sscanf(line, " DECOXY %d %d %d %d", &a, &b, &c, &d) != 4) return;
        addDecoration(level, a, b, c, d);
    } else if (!std::strcmp(word, "LEVEL")) {
        if (std::sscanf(line, " LEVEL %d", &a) == 1) level->state->levelIndex = a;
    } else if (!std::strcmp(word, "SCENARIO")) {
        if (std::sscanf(line, " SCENARIO %d", &a) == 1) level->state->scenario = a;
    } else if (!std::strcmp(word, "PACK")) {
        char id[sizeof level->state->packId];
        if (std::sscanf(line, " PACK %39s", id) == 1)
            std::snprintf(level->state->packId, sizeof id, "%s", id);
    } else if (!std::strcmp(word, "GOTCRYSTALS")) {
        if (std::sscanf(line, " GOTCRYSTALS %d", &a) == 1) level->state->crystalsCollected = a;
    } else if (!std::strcmp(word, "GRAPHIC")) {
        if (std::sscanf(line, " GRAPHIC %d", &a) == 1) level->graphicSet = a;
    }
}

// Puts the grid's objects, the player and the monsters in place.
static void placeGrid(Level* level, const LevelText& t) {
    for (int row = 0; row < GRID_ROWS; row++) {
        for (int col = 0; col < t.rowLength[row]; col++) {
            const unsigned char ch = t.grid[row][col];
            int kind = kindForChar(ch);
            if (ch == 'S') {
                if (Player* p = level->state->player) {
                    p->col = col;
                    p->row = row;
                    p->x = col * CELL_SIZE;
                    p->y = row * CELL_SIZE;
                }
            } else if (ch >= 'm' && ch <= 'p') {
                level->monsters->addMonsterStart(col, row, ch - 'm');
            } else if (kind >= 0) {
                if (LevelObject* o = level->allocObject())
                    o->construct(*level, kind, col * CELL_SIZE, row * CELL_SIZE, static_cast<char>(ch));
            }
        }
    }
}

int loadLevel(Level* level, const char* path, WorldEvents* events) {
    if (!level) return 1;
    if (events) events->add(WorldEvent::ClearEffects);
    level->events = events;
    resetRecord(level);
    PackedFile f = path ? pfOpen(path, "r") : nullptr;
    if (!f) {
        if (!level->quiet) {
            std::printf("I cannot read level file %s\n", path ? path : "(null)");
            std::fflush(stdout);
        }
        level->events = nullptr;
        return 1;
    }
    level->monsters = new MonsterSet();

    LevelText text;
    readLevelText(f, &text);
    pfClose(f);
    std::snprintf(level->title, sizeof level->title, "%s", text.title.c_str());
    placeGrid(level, text);
    level->state->crystalsCollected = 0;
    if (text.gridComplete) {
        for (const LevelText::Line& l : text.lines) {
            if (firstWordOf(l.text) == "CRYSTALS") {
                int n;
                if (std::sscanf(l.text.c_str(), " CRYSTALS %d", &n) == 1) level->crystalTarget = n;
                break;
            }
            applyKeyword(level, l);
        }
    }
    const int result = text.result();
    level->lastStepTime = -1;

    if (level->graphicSet == 1 || level->graphicSet == 2) {
        for (GridSlot& s : level->grid)
            if (s.object) s.object->kind = remapKindForSet(s.object->kind, level->graphicSet);
    }
    level->events = nullptr;
    return result;
}

int canSaveLevel(const Level* level) {
    return level && level->state && level->state->player && level->monsters && !level->isDemo;
}

// The character a cell is saved as. Objects part-way through a change are
// written as what keeps the level playable once restored.
static unsigned char saveChar(const LevelObject* o) {
    if (!o) return ' ';
    const KindFacts f = kindFacts(o->kind);
    if (f.saved) return static_cast<unsigned char>(f.saved);
    if (o->triggerTime != 0 && f.savedTimed != KEEP_WHILE_TIMED)
        return f.savedTimed ? static_cast<unsigned char>(f.savedTimed) : ' ';
    // The object's own byte comes first because a kind above 255 does not fit in one: 271 cut to
    // eight bits would be 15.
    return o->fileChar ? static_cast<unsigned char>(o->fileChar) : static_cast<unsigned char>(o->kind & 0xff);
}

int saveLevel(Level* level, const char* path) {
    if (!canSaveLevel(level) || !path) return 1;
    PackedFile f = pfCreate(path);
    if (!f) {
        std::printf("I cannot write level file %s\n", path);
        std::fflush(stdout);
        return 1;
    }
    size_t tl = std::strlen(level->title);
    pfPrintf(f, "%s", level->title);
    // A title cut at 79 characters has lost its line break.
    if (tl == 0 || level->title[tl - 1] != '\n') pfPrintf(f, "\n");

    const Player* p = level->state->player;
    char row[GRID_COLS + 1];
    for (int r = 0; r < GRID_ROWS; r++) {
        for (int c = 0; c < GRID_COLS; c++)
            row[c] =
                (p->col == c && p->row == r) ? 'S' : static_cast<char>(saveChar(level->slot(c, r)->object));
        row[GRID_COLS] = '\n';
        pfWrite(row, 1, sizeof row, f);
    }
    for (int i = 0; i < GRID_SLOTS; i++) {
        const LevelObject* o = level->grid[i].object;
        if (o && (o->targetCol > 0 || o->targetRow > 0))
            pfPrintf(f, "TELEPORT %d %d %d %d\n", i % GRID_COLS, i / GRID_COLS, o->targetCol, o->targetRow);
    }
    level->monsters->writeMonsterSection(f);
    if (level->graphicSet) pfPrintf(f, "GRAPHIC %d\n", level->graphicSet);
    if (level->hasMusic) pfPrintf(f, "MUSIC %s\n", level->musicName);
    for (int i = 0; i < level->decorationCount; i++) {
        const Decoration& d = level->decorations[i];
        pfPrintf(f, "DECOXY %d %d %d %d\n", d.x, d.y, d.cell, d.layer);
    }
    pfPrintf(f, "SCENARIO %d\n", level->state->scenario);
    if (level->state->packId[0]) pfPrintf(f, "PACK %s\n", level->state->packId);
    pfPrintf(f, "LEVEL %d\n", level->state->levelIndex);
    pfPrintf(f, "GOTCRYSTALS %d\n", level->state->crystalsCollected);
    pfPrintf(f, "CRYSTALS %d\n", level->crystalTarget);
    if (pfCommit(f) != 0) {
        std::printf("I cannot write level file %s\n", path);
        std::fflush(stdout);
        return 1;
    }
    return 0;
}

void freeLevel(Level* level, WorldEvents* events) {
    if (!level) return;
    level->resetObjects();
    delete level->monsters;
    level->monsters = nullptr;
    if (events) {
        if (level->hasMusic) events->add(WorldEvent::MusicStop);
        events->add(WorldEvent::FreeEffects);
    }
}
