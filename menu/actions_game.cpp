// The saved-game flow: the game's level loads, the quick save and its
// restore, the end of a level.
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/sounds.h"
#include "audio/sound.h"
#include "menu/actions.h"
#include "menu/actions_internal.h"
#include "play/gamelevel.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "play/packs.h"
#include "world/level.h"
#include "world/player.h"

const char* const SAVE_PATH = "data/save.dat";

// The Level whose file could not be read; it is never marked completed.
static const Level* unreadLevel = nullptr;

int levelWasRead(const Level* level) { return level && level != unreadLevel; }

const char* scenarioListFile(int scenario) {
    static const char* const lists[] = {
        "data/levels_easy.txt",   "data/levels_medium.txt", "data/levels_hard.txt",
        "data/levels_pack1.txt",  "data/levels_pack2.txt",  "data/levels_pack3.txt",
        "data/levels_custom.txt",  // the player's own levels, from the editor
    };
    // No list for any other number: a save naming one is never read into a
    // scenario's list, so it can mark no progress there.
    if (scenario < 1 || scenario > 7) return nullptr;
    return lists[scenario - 1];
}

void click() { playSound(SoundId::Click); }

// An unreadable level is empty: finishing it marks no progress.
static void markUnread(Level* level) { unreadLevel = level; }

void freeCurrentLevel() {
    if (game.currentLevel) {
        freeLevelAndPlay(game.currentLevel);
        delete game.currentLevel;
        game.currentLevel = nullptr;
    }
    unreadLevel = nullptr;
}

void freePlayer() {
    delete game.player;
    game.player = nullptr;
}

void stopPlayer() {
    if (game.player) {
        game.player->dx = 0;
        game.player->dy = 0;
    }
}

// A new current Level read from `path`; an unreadable file leaves it empty.
// A notice about the level that was there ends with it.
void loadNewLevel(const char* path) {
    endMenuNotice();
    freeCurrentLevel();
    game.currentLevel = new Level;
    if (loadLevelAndPlay(game.currentLevel, path) != 0) markUnread(game.currentLevel);
}

// The level of list entry `index`. An index outside the list reads nothing.
void loadListLevel(int index) {
    if (index >= 0 && index < levelList.levelCount) {
        loadNewLevel(levelList.entries[index].path);
        // The list says which pack this is, whatever the level file holds.
        const PackInfo* pack = currentPack();
        std::snprintf(game.packId, sizeof game.packId, "%s", pack ? pack->id.c_str() : "");
        return;
    }
    endMenuNotice();
    freeCurrentLevel();
    game.currentLevel = new Level;
    loadLevelAndPlay(game.currentLevel, "");
    markUnread(game.currentLevel);
}

void reloadCurrentLevel() { loadListLevel(game.levelIndex); }

void dropGame() {
    endMenuNotice();
    freeCurrentLevel();
    freePlayer();
}

// The quick save is only taken when the level reader reads it whole; it is
// read into a scratch Level on a scratch run, so the game is not touched.
static int scanSave(const char* path, int32_t* scenario, int32_t* index, char* packId) {
    RunRecord run;
    run.scenario = *scenario;
    run.levelIndex = *index;
    int readable = scratchLoadLevel(path, &run) == 0;
    if (readable) {
        *scenario = run.scenario;
        *index = run.levelIndex;
        std::snprintf(packId, sizeof run.packId, "%s", run.packId);
    }
    return readable;
}

int restoreSavedGame() {
    int32_t scenario = game.scenario, index = game.levelIndex;
    char packId[sizeof game.packId] = {0};
    int readable = scanSave(SAVE_PATH, &scenario, &index, packId);
    // The save must also name a level of its own list; a save made in a
    // pack needs that pack.
    static LevelList kept;
    if (readable && scenario != PACK_SCENARIO && !scenarioListFile(scenario)) readable = 0;
    if (readable) {
        kept = levelList;
        if (scenario == PACK_SCENARIO) {
            int pack = findLevelPack(packId);
            if (pack < 0) {
                std::printf("The saved game was made in pack %s, which is gone\n", packId[0] ? packId : "?");
                showMenuNotice("THE SAVED GAME'S LEVEL PACK IS GONE");
                return 1;
            }
            openLevelPack(pack);
        } else {
            readLevelList(scenarioListFile(scenario));
        }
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
    std::snprintf(game.packId, sizeof game.packId, "%s", scenario == PACK_SCENARIO ? packId : "");
    click();
    showMenuNotice("QUICK SAVE LOADED");
    return 0;
}

void loadSavedGame() { restoreSavedGame(); }

void showSaveResult(int saveResult) {
    showMenuNotice(saveResult == 0 ? "GAME SAVED" : "I CANNOT SAVE THE GAME", 1500);
}

// RESTART and RETRY: the level again from its file, the Player standing still.
void restartLevel() {
    playSound(SoundId::Click);
    reloadCurrentLevel();
    stopPlayer();
}

// MAIN MENU: the game is left for the main menu.
int leaveGame() {
    playSound(SoundId::Click);
    dropGame();
    return 1;
}

void markCurrentCompleted() {
    if (levelWasRead(game.currentLevel) && game.levelIndex >= 0 && game.levelIndex < levelList.levelCount)
        levelList.entries[game.levelIndex].completed = 1;
}

void saveCurrentCompleted() {
    if (!levelWasRead(game.currentLevel) || game.levelIndex < 0 || game.levelIndex >= levelList.levelCount)
        return;
    // A second call finds the mark on the disk and writes nothing.
    levelList.entries[game.levelIndex].completed = 1;
    // A pack's marks go to its own progress file.
    if (currentPack()) writePackProgress(nullptr);
    else writeLevelList();
}
