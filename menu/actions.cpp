// What the menu buttons do, and with them the flow of a game.
#include "menu/actions.h"

#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "app/config.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "gfx/video.h"
#include "menu/gamelevel.h"
#include "menu/help.h"
#include "menu/levellist.h"
#include "menu/menu.h"
#include "pack/vfile.h"
#include "platform/documents.h"
#include "world/level.h"
#include "world/monsters.h"
#include "world/player.h"

static const char* const SAVE_PATH = "data/save.dat";
static const char* const HELP_PATH = "doc/rules.html";
static const char* const LINK_PATH = "doc/orvane.url";

// The Level whose file could not be read; it is never marked completed.
static const Level* unreadLevel = nullptr;

int levelWasRead(const Level* level) { return level && level != unreadLevel; }

const char* scenarioListFile(int scenario) {
    static const char* const lists[] = {
        "data/levels_easy.txt",  "data/levels_medium.txt", "data/levels_hard.txt",
        "data/levels_pack1.txt", "data/levels_pack2.txt",  "data/levels_pack3.txt",
    };
    if (scenario < 1 || scenario > 6) return lists[0];
    return lists[scenario - 1];
}

static void click() {
    playSound(1);
    waitMs(160);
}

// An unreadable level is empty: finishing it marks no progress.
static void markUnread(Level* level) { unreadLevel = level; }

static void freeCurrentLevel() {
    if (game.currentLevel) {
        freeLevelAndPlay(game.currentLevel);
        delete game.currentLevel;
        game.currentLevel = nullptr;
    }
    unreadLevel = nullptr;
}

static void freePlayer() {
    delete game.player;
    game.player = nullptr;
}

static void stopPlayer() {
    if (game.player) {
        game.player->dx = 0;
        game.player->dy = 0;
    }
}

// A new current Level read from `path`; an unreadable file leaves it empty.
static void loadNewLevel(const char* path) {
    freeCurrentLevel();
    game.currentLevel = new Level;
    if (loadLevelAndPlay(game.currentLevel, path) != 0) markUnread(game.currentLevel);
}

// The level of list entry `index`. An index outside the list reads nothing.
static void loadListLevel(int index) {
    if (index >= 0 && index < levelList.levelCount) {
        loadNewLevel(levelList.entries[index].path);
        return;
    }
    freeCurrentLevel();
    game.currentLevel = new Level;
    loadLevelAndPlay(game.currentLevel, "");
    markUnread(game.currentLevel);
}

static void reloadCurrentLevel() { loadListLevel(game.levelIndex); }

static void dropGame() {
    freeCurrentLevel();
    freePlayer();
}

// A line as the level reader takes it: at most 79 characters, the rest of a
// longer line dropped.
static char* readSaveLine(char* buf, PackedFile f) {
    if (!pfGets(buf, 80, f)) return nullptr;
    size_t len = std::strlen(buf);
    if (len == 79 && buf[78] != '\n') {
        char rest[80];
        while (pfGets(rest, sizeof rest, f)) {
            size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return buf;
}

// Reads the quick save the way the level reader does, without touching the
// game: 1 when loadLevel would read it whole, with its scenario and level
// number. Rows may end early; the MONSTERS records are skipped as read.
static int scanSave(const char* path, int32_t* scenario, int32_t* index) {
    PackedFile f = pfOpen(path, "r");
    if (!f) return 0;
    char line[80];
    readSaveLine(line, f);  // the title
    int ok = 1;
    for (int row = 0; ok && row < GRID_ROWS; ++row) {
        bool lineEnded = false;
        for (int col = 0; ok && col < GRID_COLS; ++col) {
            unsigned char ch = 0;
            if (pfRead(&ch, 1, 1, f) != 1) {
                ok = 0;
            } else if (ch == '\n' || ch == '\r') {
                if (ch == '\r') readSaveLine(line, f);
                lineEnded = true;
                break;
            }
        }
        if (ok && !lineEnded && !readSaveLine(line, f) && row < GRID_ROWS - 1) ok = 0;
    }
    int found = 0;
    while (ok && !found && readSaveLine(line, f)) {
        char word[80];
        int n = 0;
        if (std::sscanf(line, " %79s", word) != 1) continue;
        if (std::strcmp(word, "CRYSTALS") == 0) {
            found = 1;  // a target without number is 0, as the reader takes it
        } else if (std::strcmp(word, "MONSTERS") == 0) {
            if (std::sscanf(line, " MONSTERS %d", &n) != 1) continue;
            for (int i = 0; i < n; ++i) {
                unsigned char rec[sizeof(Monster)];
                if (pfRead(rec, 1, sizeof rec, f) != sizeof rec) break;
            }
            pfGets(line, sizeof line, f);
        } else if (std::strcmp(word, "SCENARIO") == 0) {
            if (std::sscanf(line, " SCENARIO %d", &n) == 1) *scenario = n;
        } else if (std::strcmp(word, "LEVEL") == 0) {
            if (std::sscanf(line, " LEVEL %d", &n) == 1) *index = n;
        }
    }
    pfClose(f);
    return ok && found;
}

int restoreSavedGame() {
    int32_t scenario = game.scenario, index = game.levelIndex;
    int readable = scanSave(SAVE_PATH, &scenario, &index);
    // The save must also name a level of its own list.
    static LevelList kept;
    if (readable) {
        kept = levelList;
        readLevelList(scenarioListFile(scenario));
        if (index < 0 || index >= levelList.levelCount) {
            levelList = kept;
            readable = 0;
        }
    }
    if (!readable) {
        std::printf("I cannot read level file %s\n", SAVE_PATH);
        // Otherwise CONTINUE seems to do nothing at all.
        showMenuNotice("NO SAVED GAME TO LOAD");
        return 1;
    }
    dropGame();
    game.player = new Player;
    loadNewLevel(SAVE_PATH);
    click();
    showMenuNotice("QUICK SAVE LOADED");
    return 0;
}

void loadSavedGame() { restoreSavedGame(); }

void showSaveResult(int saveResult) {
    showMenuNotice(saveResult == 0 ? "GAME SAVED" : "I CANNOT SAVE THE GAME", 1500);
}

// The page named by the link document's URL= line, when it is a web address
// or a file inside doc/.
int linkTarget(const char* linkFile, char* out, int size) {
    PackedFile f = pfOpen(linkFile, "r");
    if (!f) {
        std::printf("I cannot read %s\n", linkFile);
        return 1;
    }
    char line[256];
    int found = 0, refused = 0;
    while (!found && !refused && pfGets(line, sizeof line, f)) {
        if (std::strncmp(line, "URL=", 4) != 0) continue;
        char* url = line + 4;
        size_t n = std::strlen(url);
        while (n > 0 && (url[n - 1] == '\n' || url[n - 1] == '\r' || url[n - 1] == ' ')) url[--n] = 0;
        for (char* c = url; *c; ++c)
            if (*c == '\\') *c = '/';
        bool web = std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0;
        bool local = std::strncmp(url, "doc/", 4) == 0 && !std::strstr(url, "..");
        if ((web || local) && n < static_cast<size_t>(size)) {
            std::snprintf(out, size, "%s", url);
            found = 1;
        } else {
            std::printf("I will not open %s\n", url);
            refused = 1;
        }
    }
    pfClose(f);
    if (!found && !refused) std::printf("%s names no page\n", linkFile);
    return found ? 0 : 1;
}

// What to tell the player when an opener that started ends in failure.
static const char* documentNotice = "";

// Manual and web link: leave full screen so the browser shows, and start it
// without waiting for it.
static void showDocument(const char* target, const char* whereToLook) {
    if (options.fullscreen) {
        options.fullscreen = 0;
        setVideoMode();
        saveOptions();
    }
    if (!target || openDocument(target) != 0)
        showMenuNotice(whereToLook);
    else
        documentNotice = whereToLook;
}

void checkDocuments() {
    if (reapDocuments() > 0) showMenuNotice(documentNotice);
}

void openManual() { showDocument(HELP_PATH, "NO BROWSER: THE RULES ARE IN doc/rules.html"); }

static void setName(Menu* m, int button, const char* text) {
    std::snprintf(m->buttons[button].name, sizeof m->buttons[button].name, "%s", text);
}

static int mainMenuAction(Menu* m) {
    click();
    switch (m->selected) {
        case 1:
            return 5;
        case 2:
            return restoreSavedGame() == 0 ? -1 : 0;
        case 3:
            return 12;
        case 4:
            return 16;
        case 5: {
            char url[256];
            // Name the page when it fits on the screen (50 glyphs).
            static char notice[64];
            bool named = linkTarget(LINK_PATH, url, sizeof url) == 0;
            if (!named || std::snprintf(notice, sizeof notice, "NO BROWSER: SEE %s", url) > 50)
                std::snprintf(notice, sizeof notice, "I CANNOT OPEN THE WEBSITE");
            showDocument(named ? url : nullptr, notice);
            return 1;
        }
        case 6:
            return 14;
        case 7:
            return 2;
        default:
            return 0;
    }
}

// RESTART and RETRY: the level again from its file, the Player standing still.
static void restartLevel() {
    playSound(1);
    reloadCurrentLevel();
    stopPlayer();
}

// MAIN MENU: the game is left for the main menu.
static int leaveGame() {
    playSound(1);
    dropGame();
    waitMs(160);
    return 1;
}

static int inGameAction(Menu* m) {
    switch (m->selected) {
        case 1:
            click();
            return -1;
        case 2:
            loadSavedGame();  // an unreadable save leaves the game as it was
            return -1;
        case 3:
            if (game.currentLevel) showSaveResult(saveLevel(game.currentLevel, SAVE_PATH));
            click();
            return -1;
        case 4:
            restartLevel();
            waitMs(160);
            return -1;
        case 5:
            return leaveGame();
        default:
            return 0;
    }
}

static int gameOverAction(Menu* m) {
    switch (m->selected) {
        case 1:
            restartLevel();
            if (game.player) game.player->dead = 0;
            waitMs(160);
            return -1;
        case 2:
            return restoreSavedGame() == 0 ? -1 : 0;
        case 3:
            return leaveGame();
        default:
            return 0;
    }
}

static void markCurrentCompleted() {
    if (levelWasRead(game.currentLevel) && game.levelIndex >= 0 &&
        game.levelIndex < levelList.levelCount)
        levelList.entries[game.levelIndex].completed = 1;
}

// End of level (last: end of the list): mark it, write the progress, go on.
static int levelDoneAction(bool last) {
    click();
    markCurrentCompleted();
    game.levelIndex = last ? 0 : game.levelIndex + 1;
    writeLevelList();
    freeCurrentLevel();
    stopPlayer();
    // Dying in the frame the level was won must not carry over.
    if (game.player) game.player->dead = 0;
    loadListLevel(game.levelIndex);
    game.crystalsCollected = 0;
    waitMs(160);
    return -1;
}

static int scenarioAction(Menu* m) {
    int b = m->selected;
    if (b >= 1 && b <= 8) game.scenario = b;
    if (b >= 1 && b <= 6) {
        readLevelList(scenarioListFile(b));
        std::snprintf(scenarioHeading, sizeof scenarioHeading, "%s", m->buttons[b].name);
        click();
        return 15;
    }
    if (b == 9) {
        click();
        return 1;
    }
    return 0;
}

static int levelSelectAction(Menu* m) {
    switch (m->selected) {
        case 1:
            levelSelectIndex += 1;
            waitMs(160);
            return 0;
        case 2:
            levelSelectIndex -= 1;
            waitMs(160);
            return 0;
        case 3:
            if (levelList.levelCount <= 0) return 0;  // nothing to start
            if (levelSelectIndex < 0 || levelSelectIndex >= levelList.levelCount) levelSelectIndex = 0;
            game.levelIndex = levelSelectIndex;
            dropGame();
            game.player = new Player;
            loadListLevel(game.levelIndex);
            waitMs(160);
            playSound(1);
            return -1;
        default:
            return 0;
    }
}

static int optionAction(Menu* m) {
    switch (m->selected) {
        case 1:
            options.playerFigure = options.playerFigure ? 0 : 1;
            setName(m, 1, options.playerFigure ? "PLAYER: WOMAN" : "PLAYER: MAN");
            saveOptions();
            waitMs(160);
            return 0;
        case 2:
            if (options.music == 0) {
                options.music = 1;
                if (game.currentLevel && game.currentLevel->hasMusic) startMusic(game.currentLevel->musicName);
                setName(m, 2, "MUSIC ON");
            } else {
                options.music = 0;
                stopMusic();
                setName(m, 2, "MUSIC OFF");
            }
            saveOptions();
            waitMs(160);
            return 0;
        case 3:
            options.fullscreen = options.fullscreen ? 0 : 1;
            setName(m, 3, options.fullscreen ? "FULLSCREEN YES" : "FULLSCREEN NO");
            setVideoMode();
            saveOptions();
            waitMs(160);
            waitMs(160);
            waitMs(160);
            return 0;
        case 4:
            waitMs(160);
            return 1;
        default:
            return 0;
    }
}

int menuAction(Menu* m) {
    if (keyState[KEY_ESCAPE]) {
        click();
        switch (m->type) {
            case 1:
                return 0;
            case 2:
            case 5:
            case 10:
            case 11:
            case 12:
            case 14:
            case 16:
                return 1;
            case 3:
                m->selected = 2;
                break;
            case 15:
                return 5;
            default:
                return -1;
        }
    }
    switch (m->type) {
        case 1:
            return mainMenuAction(m);
        case 7:
            return inGameAction(m);
        case 3:
            return gameOverAction(m);
        case 2:
            if (m->selected == 1) {
                click();
                return 1;
            }
            if (m->selected == 2) {
                click();
                game.quitRequested = 1;
                return -1;
            }
            return 0;
        case 8:
            return levelDoneAction(false);
        case 9:
            return levelDoneAction(true);
        case 12:
            return helpAction(m);
        case 14:
            playSound(1);
            keyState[KEY_RETURN] = 0;
            waitMs(160);
            return 1;
        case 5:
            return scenarioAction(m);
        case 15:
            return levelSelectAction(m);
        case 16:
            return optionAction(m);
        default:
            return 0;
    }
}
