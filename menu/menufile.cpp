// Reading menu files and the selection order of their buttons.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/gamestate.h"
#include "core/celltable.h"
#include "core/language.h"
#include "menu/help.h"
#include "play/levellist.h"
#include "menu/menu.h"
#include "menu/menutype.h"
#include "play/packs.h"
#include "play/solution.h"
#include "menu/volumes.h"
#include "pack/vfile.h"
#include "world/player.h"

Menu::~Menu() { delete next; }

const char* menuFilePath(int type) {
    // A number no menu has shows the game-over menu.
    const MenuTypeRow* row = menuTypeRow(type);
    return row ? row->file : menuTypeRow(MenuType::GameOver)->file;
}

int firstButton(const Menu* m) {
    for (int i = 1; i < MENU_BUTTONS; ++i)
        if (m->buttons[i].defined != -1) return i;
    return 0;
}

int lastButton(const Menu* m) {
    for (int i = MENU_BUTTONS - 1; i >= 1; --i)
        if (m->buttons[i].defined != -1) return i;
    return 0;
}

int nextButton(const Menu* m) {
    for (int i = m->selected + 1; i < MENU_BUTTONS; ++i)
        if (i >= 1 && m->buttons[i].defined != -1) return i;
    return firstButton(m);
}

int prevButton(const Menu* m) {
    int from = m->selected - 1 < MENU_BUTTONS - 1 ? m->selected - 1 : MENU_BUTTONS - 1;
    for (int i = from; i >= 1; --i)
        if (m->buttons[i].defined != -1) return i;
    return lastButton(m);
}

static bool validCell(int cell) { return cell == -1 || (cell >= 0 && cell < CELL_COUNT); }

// Positions and boxes far off the screen are kept within a range whose sums
// (menu position + button position + box size) cannot overflow.
constexpr int32_t COORD_LIMIT = 1000000;
static int32_t coord(int v) { return v < -COORD_LIMIT ? -COORD_LIMIT : v > COORD_LIMIT ? COORD_LIMIT : v; }

static void setName(MenuButton& b, const char* text) { std::snprintf(b.name, sizeof b.name, "%s", text); }

// One keyword line. `current` is the button that SIZE, NAME and FONT describe,
// -1 before the first (valid) BUTTON line.
static void applyLine(Menu* m, const char* word, const char* line, int& current) {
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    if (std::strcmp(word, "MENU") == 0) {
        if (std::sscanf(line, "MENU %d", &a) == 1) m->type = a;
    } else if (std::strcmp(word, "MENUTYPE") == 0) {
        if (std::sscanf(line, "MENUTYPE %d", &a) == 1) m->menuStyle = a;
    } else if (std::strcmp(word, "POSITION") == 0) {
        if (std::sscanf(line, "POSITION %d %d", &a, &b) == 2) {
            m->x = coord(a);
            m->y = coord(b);
        }
    } else if (std::strcmp(word, "BACKGROUND") == 0) {
        if (std::sscanf(line, "BACKGROUND %d %d %d %d %d", &a, &b, &c, &d, &e) >= 3 &&
            m->backgroundCount < MENU_BACKGROUNDS && validCell(a)) {
            MenuBackground& bg = m->backgrounds[m->backgroundCount++];
            bg.cell = a;
            bg.x = b;
            bg.y = c;
        }
    } else if (std::strcmp(word, "BUTTON") == 0) {
        current = -1;
        if (std::sscanf(line, "BUTTON %d %d %d %d", &a, &b, &c, &d) == 4 && a >= 0 && a < MENU_BUTTONS &&
            validCell(d)) {
            MenuButton& btn = m->buttons[a];
            btn.x = coord(b);
            btn.y = coord(c);
            btn.cell = d;
            btn.defined = 1;
            current = a;
        }
    } else if (current < 0) {
        return;  // SIZE, NAME and FONT need a button
    } else if (std::strcmp(word, "SIZE") == 0) {
        if (std::sscanf(line, "SIZE %d %d", &a, &b) == 2) {
            m->buttons[current].width = coord(a);
            m->buttons[current].height = coord(b);
        }
    } else if (std::strcmp(word, "NAME") == 0) {
        // The text runs from after "NAME " up to the last character (the line feed).
        size_t len = std::strlen(line);
        if (len > 6) {
            char text[MENU_NAME_SIZE];
            std::memcpy(text, line + 5, len - 6);
            text[len - 6] = 0;
            setName(m->buttons[current], text);
        }
    } else if (std::strcmp(word, "FONT") == 0) {
        // Any number: fonts other than 2 and 3 draw as font 1.
        if (std::sscanf(line, "FONT %d", &a) == 1) m->buttons[current].font = a;
    }
    // ACTIVE and SELECTED are accepted and change nothing.
}

// Game over: a dialog over the spot where the player died would hide what
// happened there, so the whole menu moves above or below that row.
static void keepPlayerInSight(Menu* m) {
    if (!game.player || m->backgroundCount == 0) return;
    int top = screenHeight, bottom = 0;
    for (int i = 0; i < m->backgroundCount; ++i) {
        const MenuBackground& bg = m->backgrounds[i];
        int h = bg.cell >= 0 && bg.cell < CELL_COUNT ? cellTable[bg.cell].height : 0;
        if (bg.y < top) top = bg.y;
        if (bg.y + h > bottom) bottom = bg.y + h;
    }
    int py = game.player->y, height = bottom - top;
    if (height <= 0 || py + 40 <= top || py >= bottom) return;
    int newTop = py < screenHeight / 2 ? py + 48 : py - 8 - height;
    if (newTop > screenHeight - height) newTop = screenHeight - height;
    if (newTop < 0) newTop = 0;
    int dy = newTop - top;
    m->y += dy;
    for (int i = 0; i < m->backgroundCount; ++i) m->backgrounds[i].y += dy;
}

void loadMenuFile(Menu* m, const char* englishPath) {
    // A language may bring its own layout of a menu (data/menu/de/...).
    char path[256];
    localPath(englishPath, path, sizeof path);
    PackedFile f = pfOpen(path, "r");
    if (f) {
        char line[80];
        int current = -1;
        while (pfGets(line, sizeof line, f)) {
            char word[80];
            if (std::sscanf(line, "%79s", word) != 1) continue;
            if (std::strcmp(word, "END") == 0) break;
            applyLine(m, word, line, current);
        }
        pfClose(f);
    }
    m->selected = firstButton(m);

    if (m->type == MenuType::SelectLevel) {
        int n = levelList.levelCount;
        int done = 0;
        while (done < n - 1 && levelList.entries[done].completed) done++;
        levelSelectIndex = n > 1 ? done : 0;
        m->selected = LevelSelectButton::Start;
        // Which scenario this is, centred where the file's heading stood.
        MenuButton& h = m->buttons[0];
        if (scenarioHeading[0] && h.defined == 1) {
            int centre = m->x + h.x + 8 + 8 * static_cast<int>(std::strlen(h.name));
            setName(h, scenarioHeading);
            h.x = centre - m->x - 8 - 8 * static_cast<int>(std::strlen(h.name));
        }
    }
    if (m->type == MenuType::SelectLevel) offerListSolution(m, true);
    if (m->type == MenuType::SelectPack) {
        const int n = static_cast<int>(levelPacks().size());
        levelSelectIndex = chosenPack >= 0 && chosenPack < n ? chosenPack : 0;
        m->selected = LevelSelectButton::Start;
    }
    if (m->type == MenuType::GameOver) keepPlayerInSight(m);
    if (m->type == MenuType::Option) showOptionNames(m);
    if (m->type == MenuType::Help) openHelpPages(m);
    // SHOW SOLUTION only where a solution is stored for the level.
    if (m->type == MenuType::InGame && solutionPathForCurrentLevel().empty()) {
        m->buttons[InGameButton::ShowSolution].cell = -1;
        m->buttons[InGameButton::ShowSolution].defined = -1;
    }
    // WATCH MY BEST only once the player has a tape of the level.
    if (m->type == MenuType::InGame && bestTapePathForCurrentLevel().empty()) {
        m->buttons[InGameButton::WatchMyBest].cell = -1;
        m->buttons[InGameButton::WatchMyBest].defined = -1;
    }
}

void offerListSolution(Menu* m, bool askAgain) {
    MenuButton& b = m->buttons[LevelSelectButton::ShowSolution];
    if (!b.name[0]) return;
    // Asked again only when the highlight moves to another level.
    static std::string askedFor;
    static bool stored = false;
    const bool any = levelSelectIndex >= 0 && levelSelectIndex < levelList.levelCount;
    const std::string path = any ? levelList.entries[levelSelectIndex].path : "";
    if (askAgain || path != askedFor) {
        askedFor = path;
        stored = any && !storedSolutionPath(path.c_str()).empty();
    }
    b.defined = stored ? 1 : -1;
    b.cell = stored ? (b.cell >= 0 ? b.cell : TEXT_BUTTON_CELL) : -1;
    if (!stored && m->selected == LevelSelectButton::ShowSolution)
        m->selected = LevelSelectButton::WatchMyBest;
}
