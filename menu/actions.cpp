// What the menu buttons do: one row per menu type (its file, where Escape
// leads, its handler) and the handlers of the game's flow.
#include "menu/actions.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/language.h"
#include "core/keys.h"
#include "core/sounds.h"
#include "audio/sound.h"
#include "menu/actions_internal.h"
#include "menu/controlsmenu.h"
#include "menu/help.h"
#include "play/levellist.h"
#include "menu/menutype.h"
#include "menu/menu.h"
#include "play/packs.h"
#include "play/tapes.h"
#include "play/solution.h"
#include "world/level.h"
#include "world/player.h"

// openManual's notice spells this path out again, so the two must change together.
static const char* const HELP_PATH = "doc/rules.html";
static const char* const LINK_PATH = "doc/orvane.url";

static int mainMenuAction(Menu* m) {
    click();
    switch (m->selected) {
    case MainButton::NewGame: return MenuType::SelectScenario;
    case MainButton::Continue: return restoreSavedGame() == 0 ? -1 : 0;
    case MainButton::Help: return MenuType::Help;
    case MainButton::Options: return MenuType::Option;
    case MainButton::Website: {
        char url[256];
        // Name the page when it fits on the screen (50 glyphs).
        static char notice[64];
        bool named = linkTarget(LINK_PATH, url, sizeof url) == 0;
        if (!named || std::snprintf(notice, sizeof notice, tr("NO BROWSER: SEE %s"), url) > 50)
            std::snprintf(notice, sizeof notice, "I CANNOT OPEN THE WEBSITE");
        showDocument(named ? url : nullptr, notice);
        return MenuType::Main;
    }
    case MainButton::About: return MenuType::About;
    case MainButton::Quit: return MenuType::Quit;
    default: return 0;
    }
}

static int inGameAction(Menu* m) {
    switch (m->selected) {
    case InGameButton::Resume: click(); return -1;
    case InGameButton::Load:
        loadSavedGame();  // an unreadable save leaves the game as it was
        return -1;
    case InGameButton::Save:
        if (game.currentLevel) showSaveResult(saveLevel(game.currentLevel, SAVE_PATH));
        click();
        return -1;
    case InGameButton::Restart: restartLevel(); return -1;
    case InGameButton::MainMenu: return leaveGame();
    case InGameButton::ShowSolution:
        // The level from its file, then its stored solution plays in it.
        restartLevel();
        if (!startWatching()) showMenuNotice("NO SOLUTION STORED FOR THIS LEVEL");
        return -1;
    case InGameButton::WatchMyBest: {
        restartLevel();
        int r = startWatchingBest();
        if (r == 1) showMenuNotice("NO BEST RUN OF YOURS FOR THIS LEVEL");
        if (r == 2) showMenuNotice("YOUR BEST RUN NO LONGER FINISHES THIS LEVEL");
        return -1;
    }
    default: return 0;
    }
}

void restartLevelFromFile() { restartLevel(); }

static int gameOverAction(Menu* m) {
    switch (m->selected) {
    case GameOverButton::Retry:
        restartLevel();
        if (game.player) game.player->dead = 0;
        return -1;
    case GameOverButton::Load: return restoreSavedGame() == 0 ? -1 : 0;
    case GameOverButton::MainMenu: return leaveGame();
    default: return 0;
    }
}

// End of level (last: end of the list): the mark is on the disk since the
// level ended; go on.
static int levelDoneAction(bool last) {
    click();
    saveCurrentCompleted();
    game.levelIndex = last ? 0 : game.levelIndex + 1;
    freeCurrentLevel();
    stopPlayer();
    // Dying in the frame the level was won must not carry over.
    if (game.player) game.player->dead = 0;
    loadListLevel(game.levelIndex);
    game.crystalsCollected = 0;
    return -1;
}

static int scenarioAction(Menu* m) {
    int b = m->selected;
    if (b >= ScenarioButton::First && b <= ScenarioButton::LastNumber) game.scenario = b;
    if (b >= ScenarioButton::First && b <= ScenarioButton::LastList) {
        readLevelList(scenarioListFile(b));
        std::snprintf(scenarioHeading, sizeof scenarioHeading, "%s", m->buttons[b].name);
        click();
        return MenuType::SelectLevel;
    }
    if (b == ScenarioButton::Packs) {
        refreshPackProgress();
        click();
        return MenuType::SelectPack;
    }
    if (b == ScenarioButton::Back) {
        click();
        return MenuType::Main;
    }
    return 0;
}

// Up and Down of a list menu (levels, packs) move its highlight.
static bool moveListHighlight(int button) {
    if (button != LevelSelectButton::Up && button != LevelSelectButton::Down) return false;
    levelSelectIndex += button == LevelSelectButton::Up ? 1 : -1;
    return true;
}

// START: the highlighted level of the list, with a new Player.
static void startHighlightedLevel() {
    if (levelSelectIndex < 0 || levelSelectIndex >= levelList.levelCount) levelSelectIndex = 0;
    game.levelIndex = levelSelectIndex;
    dropGame();
    game.player = new Player;
    loadListLevel(game.levelIndex);
    playSound(SoundId::Click);
}

static int levelSelectAction(Menu* m) {
    if (moveListHighlight(m->selected)) return 0;
    switch (m->selected) {
    case LevelSelectButton::Start:
        if (levelList.levelCount <= 0) return 0;  // nothing to start
        startHighlightedLevel();
        return -1;
    case LevelSelectButton::WatchMyBest: {
        if (levelList.levelCount <= 0) return 0;
        if (levelSelectIndex < 0 || levelSelectIndex >= levelList.levelCount) levelSelectIndex = 0;
        LevelRecord best;
        if (!readTapeHeader(tapePathFor(levelList.entries[levelSelectIndex].path), &best)) {
            showMenuNotice("NO BEST RUN OF YOURS FOR THIS LEVEL");
            return 0;
        }
        startHighlightedLevel();
        if (startWatchingBest() == 2) showMenuNotice("YOUR BEST RUN NO LONGER FINISHES THIS LEVEL");
        return -1;
    }
    case LevelSelectButton::ShowSolution:
        // As in the game menu: the level from its file, its solution playing.
        if (levelList.levelCount <= 0) return 0;
        if (levelSelectIndex < 0 || levelSelectIndex >= levelList.levelCount) levelSelectIndex = 0;
        if (storedSolutionPath(levelList.entries[levelSelectIndex].path).empty()) {
            showMenuNotice("NO SOLUTION STORED FOR THIS LEVEL");
            return 0;
        }
        startHighlightedLevel();
        if (!startWatching()) showMenuNotice("NO SOLUTION STORED FOR THIS LEVEL");
        return -1;
    default: return 0;
    }
}

// PACKS: the packs found, chosen like a level; START opens its level list.
static int packSelectAction(Menu* m) {
    if (moveListHighlight(m->selected)) return 0;
    switch (m->selected) {
    case LevelSelectButton::Start: {
        const int n = static_cast<int>(levelPacks().size());
        if (n == 0) return 0;
        if (levelSelectIndex < 0 || levelSelectIndex >= n) levelSelectIndex = 0;
        chosenPack = levelSelectIndex;
        openLevelPack(levelSelectIndex);
        std::snprintf(scenarioHeading, sizeof scenarioHeading, "%s",
                      levelPacks()[levelSelectIndex].title.c_str());
        click();
        return MenuType::SelectLevel;
    }
    default: return 0;
    }
}

static int quitAction(Menu* m) {
    if (m->selected == QuitButton::Stay) {
        click();
        return MenuType::Main;
    }
    if (m->selected == QuitButton::Quit) {
        click();
        game.quitRequested = 1;
        return -1;
    }
    return 0;
}

// The manual in the player's language when the game has one (doc/rules.de.html).
void openManual() {
    static char path[64], notice[96];
    std::snprintf(path, sizeof path, "%s", HELP_PATH);
    if (std::strcmp(options.language, "en") != 0) {
        char local[64];
        std::snprintf(local, sizeof local, "doc/rules.%s.html", options.language);
        struct stat st;
        if (stat(local, &st) == 0 && S_ISREG(st.st_mode)) std::snprintf(path, sizeof path, "%s", local);
    }
    std::snprintf(notice, sizeof notice, tr("NO BROWSER: THE RULES ARE IN %s"), path);
    showDocument(path, notice);
}

static int levelDone(Menu*) { return levelDoneAction(false); }
static int gameDone(Menu*) { return levelDoneAction(true); }

// About: any button leads back to the main menu.
static int backToMain(Menu*) {
    playSound(SoundId::Click);
    return MenuType::Main;
}

static const MenuTypeRow menuTypes[] = {
    {MenuType::Main, "data/menu/main.mnu", 0, mainMenuAction},
    {MenuType::Quit, "data/menu/quit.mnu", MenuType::Main, quitAction},
    {MenuType::GameOver, "data/menu/gameover.mnu", ESCAPE_PICKS_SECOND, gameOverAction},
    {MenuType::Player, "data/menu/player.mnu", -1, nullptr},
    {MenuType::SelectScenario, "data/menu/selectscenario.mnu", MenuType::Main, scenarioAction},
    {MenuType::NewGame, "data/menu/newgame.mnu", -1, nullptr},
    {MenuType::InGame, "data/menu/game.mnu", -1, inGameAction},
    {MenuType::EndOfLevel, "data/menu/endoflevel.mnu", -1, levelDone},
    {MenuType::EndOfGame, "data/menu/endofgame.mnu", -1, gameDone},
    {MenuType::TopTen, "data/menu/topten.mnu", MenuType::Main, nullptr},
    {MenuType::LevelCode, "data/menu/levelcode.mnu", MenuType::Main, nullptr},
    {MenuType::Help, "data/menu/help.mnu", MenuType::Main, helpAction},
    {MenuType::NewTopScore, "data/menu/newtopscore.mnu", -1, nullptr},
    {MenuType::About, "data/menu/about.mnu", MenuType::Main, backToMain},
    {MenuType::SelectLevel, "data/menu/selectlevel.mnu", MenuType::SelectScenario, levelSelectAction},
    {MenuType::Option, "data/menu/option.mnu", MenuType::Main, optionAction},
    {MenuType::SelectPack, "data/menu/selectpack.mnu", MenuType::SelectScenario, packSelectAction},
    {MenuType::MoreOptions, "data/menu/moreoptions.mnu", MenuType::Option, moreOptionsAction},
    {MenuType::Controls, "data/menu/controls.mnu", MenuType::MoreOptions, controlsAction},
};

const MenuTypeRow* menuTypeRow(int type) {
    for (const MenuTypeRow& r : menuTypes)
        if (r.type == type) return &r;
    return nullptr;
}

int menuAction(Menu* m, bool escape) {
    const MenuTypeRow* row = menuTypeRow(m->type);
    if (escape) {
        click();
        const int back = row ? row->escape : -1;
        if (back != ESCAPE_PICKS_SECOND) return back;
        // Without a readable save LOAD does nothing, and the highlight
        // stays where it was.
        const int before = m->selected;
        m->selected = GameOverButton::Load;
        const int r = row && row->handler ? row->handler(m) : 0;
        if (r == 0) m->selected = before;
        return r;
    }
    return row && row->handler ? row->handler(m) : 0;
}
