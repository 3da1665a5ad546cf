// The menu chain: opening, input of the head Menu, drawing.
#include "menu/menu.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/language.h"
#include "core/keys.h"
#include "core/presses.h"
#include "core/sounds.h"
#include "audio/sound.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "menu/actions.h"
#include "menu/controlsmenu.h"
#include "menu/help.h"
#include "play/levellist.h"
#include "menu/menutype.h"
#include "play/packs.h"
#include "play/records.h"
#include "menu/volumes.h"

int32_t savedGameClock = 0;
int32_t levelSelectIndex = 0;
int32_t chosenPack = 0;
char scenarioHeading[MENU_NAME_SIZE] = "";
const char* menuNotice = "";
int32_t menuNoticeUntil = 0;

static int32_t menuNoticeLength = MENU_NOTICE_MS;

void endMenuNotice() {
    menuNotice = "";
    menuNoticeUntil = gameClock;
}

void showMenuNotice(const char* text, int32_t ms) {
    menuNotice = text;
    menuNoticeLength = ms > 0 && ms < MENU_NOTICE_MS ? ms : MENU_NOTICE_MS;
    menuNoticeUntil = gameClock + menuNoticeLength;
}
int32_t keyRepeatTime = 0;
int32_t lastMouseX = 0, lastMouseY = 0, mouseMoved = 0;

constexpr int KEY_REPEAT_MS = 160;

// The way back: for each menu left for another, the entry that was chosen.
// A menu reached again through Back or Escape selects that entry again.
struct TrailStep {
    int32_t type, selected;
};
constexpr int TRAIL_SIZE = 16;
static TrailStep trail[TRAIL_SIZE];
static int trailLength = 0;

static void followTrail(int from, int selected, Menu* opened) {
    for (int i = trailLength - 1; i >= 0; --i) {
        if (trail[i].type != opened->type) continue;
        int s = trail[i].selected;
        if (s >= 1 && s < MENU_BUTTONS && opened->buttons[s].defined != -1) opened->selected = s;
        trailLength = i;
        return;
    }
    if (trailLength == TRAIL_SIZE) {
        for (int i = 1; i < TRAIL_SIZE; ++i) trail[i - 1] = trail[i];
        trailLength--;
    }
    trail[trailLength++] = {from, selected};
}

void openMenu(int type) {
    savedGameClock = gameClock;
    // A menu that opens while Enter, Escape or the button is held ignores
    // it until it is let go and pressed again.
    useActivation();
    Menu* m = new Menu;
    m->type = type;
    loadMenuFile(m, menuFilePath(type));
    m->type = type;
    // The pointer moved in play; only a move from here on hovers, so the
    // highlight starts where the menu puts it.
    lastMouseX = game.mouseX;
    lastMouseY = game.mouseY;
    Menu** tail = &game.menuHead;
    while (*tail) tail = &(*tail)->next;
    *tail = m;
}

void freeMenus() {
    delete game.menuHead;
    game.menuHead = nullptr;
}

void runMenus() {
    checkDocuments();
    if (!game.menuHead) return;
    Menu* head = game.menuHead;
    int from = head->type;
    int r = menuInput(head);
    // The entry that acted: a click may have picked it in this very frame.
    int selected = head->selected;
    if (r == -1) {
        freeMenus();
        trailLength = 0;
        // The pause does not count as play time.
        resyncGameClock();
        gameClock = savedGameClock;
    } else if (r > 0) {
        freeMenus();
        openMenu(r);
        if (!game.menuHead) return;
        // A menu that reopens itself (the website button) keeps its highlight.
        if (r == from && selected >= 1 && selected < MENU_BUTTONS &&
            game.menuHead->buttons[selected].defined != -1)
            game.menuHead->selected = selected;
        else followTrail(from, selected, game.menuHead);
    }
}

static bool held(int key) { return keyState[key] != 0; }

static bool isListMenu(int type) { return type == MenuType::SelectLevel || type == MenuType::SelectPack; }

static void wrapLevelSelection(int type) {
    int last =
        (type == MenuType::SelectPack ? static_cast<int>(levelPacks().size()) : levelList.levelCount) - 1;
    if (last < 0) {
        levelSelectIndex = 0;  // nothing to choose
        return;
    }
    if (levelSelectIndex < 0) levelSelectIndex = last;
    if (levelSelectIndex > last) levelSelectIndex = 0;
}

static void buttonBox(const MenuButton& b, int* w, int* h) {
    *w = b.width;
    *h = b.height;
    if (b.width == 0) {
        const Cell* c = cellAt(b.cell);
        *w = c ? c->width : 0;
        *h = c ? c->height : 0;
    }
}

// In OPTIONS the numbers are not the drawing order (BACK keeps 4 but is
// drawn last): Up and Down follow the screen there, top to bottom.
static int stepOnScreen(const Menu* m, int dir) {
    int order[MENU_BUTTONS], n = 0;
    for (int i = 1; i < MENU_BUTTONS; i++) {
        if (m->buttons[i].defined == -1) continue;
        int at = n++;
        for (; at > 0; at--) {
            const MenuButton& a = m->buttons[order[at - 1]];
            const MenuButton& b = m->buttons[i];
            if (a.y < b.y || (a.y == b.y && a.x <= b.x)) break;
            order[at] = order[at - 1];
        }
        order[at] = i;
    }
    if (n == 0) return m->selected;
    int here = -1;
    for (int k = 0; k < n; k++)
        if (order[k] == m->selected) here = k;
    if (here < 0) return order[dir > 0 ? 0 : n - 1];
    return order[(here + dir + n) % n];
}

static int nextOf(const Menu* m) { return m->type == MenuType::Option ? stepOnScreen(m, 1) : nextButton(m); }
static int prevOf(const Menu* m) { return m->type == MenuType::Option ? stepOnScreen(m, -1) : prevButton(m); }
const char* menuText(const char* name) {
    const char* t = tr(name);
    if (t != name) return t;
    // "EFFECTS VOLUME 7": the words translated, the number kept.
    const char* end = name + std::strlen(name);
    const char* digits = end;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') digits--;
    if (digits == end || digits == name || digits[-1] != ' ') return name;
    static char buf[MENU_NAME_SIZE * 2];
    const std::string words(name, digits - 1);
    const char* w = tr(words.c_str());
    if (w == words.c_str() || std::strcmp(w, words.c_str()) == 0) return name;
    std::snprintf(buf, sizeof buf, "%s %s", w, digits);
    return buf;
}

// How far a translated text button moves so that a text centred on its
// panel (or a heading) stays centred; a text placed by its left edge stays.
int textShift(const Menu* m, int i) {
    const MenuButton& b = m->buttons[i];
    if (b.cell != 0 && b.cell != TEXT_BUTTON_CELL) return 0;
    const int english = static_cast<int>(std::strlen(b.name));
    const int shown = static_cast<int>(std::strlen(menuText(b.name)));
    if (english == shown) return 0;
    const int shift = 8 * (english - shown);
    if (i == 0) return shift;
    // A column of entries of different lengths at one x is placed by its
    // left edge.
    for (int j = 1; j < MENU_BUTTONS; j++) {
        const MenuButton& o = m->buttons[j];
        if (j != i && o.x == b.x && (o.cell == 0 || o.cell == TEXT_BUTTON_CELL) &&
            std::strlen(o.name) != std::strlen(b.name))
            return 0;
    }
    const Cell* panel = m->backgroundCount > 0 ? cellAt(m->backgrounds[0].cell) : nullptr;
    if (!panel) return 0;
    const int panelCentre = m->backgrounds[0].x + panel->width / 2;
    const int textCentre = m->x + b.x + 8 + 8 * english;
    return std::abs(textCentre - panelCentre) <= 12 ? shift : 0;
}

int menuInput(Menu* m) {
    int32_t t = gameClock;
    if (keyRepeatTime - t > KEY_REPEAT_MS) keyRepeatTime = 0;  // the clock went back
    const bool repeatDue = keyRepeatTime < t;
    // In the help pages Left and Right turn the page; on a volume they
    // change it instead of the selection.
    const bool volume = isVolumeButton(m, m->selected);
    const bool sideways = m->type != 12 && !volume;
    if (volume && (held(KEY_LEFT) != held(KEY_RIGHT)) && keyRepeatTime < t) {
        stepVolume(m, m->selected, held(KEY_RIGHT) ? 1 : -1);
        keyRepeatTime = gameClock + KEY_REPEAT_MS;
    }
    if ((held(KEY_UP) || (sideways && held(KEY_LEFT))) && keyRepeatTime < t) {
        m->selected = prevOf(m);
        playSound(SoundId::Click);
        keyRepeatTime = gameClock + KEY_REPEAT_MS;
    }
    if ((held(KEY_DOWN) || (sideways && held(KEY_RIGHT))) && keyRepeatTime < t) {
        m->selected = nextOf(m);
        playSound(SoundId::Click);
        keyRepeatTime = gameClock + KEY_REPEAT_MS;
    }
    if (m->type == 12 && (held(KEY_LEFT) || held(KEY_RIGHT)) && keyRepeatTime < t) {
        turnHelpPage(m, held(KEY_RIGHT) ? 1 : -1);
        playSound(SoundId::Click);
        keyRepeatTime = gameClock + KEY_REPEAT_MS;
    }

    mouseMoved = 0;
    if (game.mouseX != lastMouseX || game.mouseY != lastMouseY) {
        lastMouseX = game.mouseX;
        lastMouseY = game.mouseY;
        mouseMoved = 1;
    }
    // A click picks the button under the pointer even when the keyboard
    // moved the highlight since the pointer last moved.
    if (m->menuStyle != MENU_STYLE_NO_HOVER && (mouseMoved || game.mouseButton)) {
        for (int i = 1; i < MENU_BUTTONS; ++i) {
            const MenuButton& b = m->buttons[i];
            if (b.cell < 0) continue;
            int left = m->x + b.x, top = m->y + b.y, w, h;
            buttonBox(b, &w, &h);
            const int shift = textShift(m, i);
            left += shift;
            w -= 2 * shift;
            if (left < game.mouseX && game.mouseX < left + w && top < game.mouseY && game.mouseY < top + h) {
                if (m->selected != i) playSound(SoundId::Click);
                m->selected = i;
                break;
            }
        }
    }

    if (isListMenu(m->type)) {
        // Up and Down walk the list, a step for each press and, held, one
        // each KEY_REPEAT_MS; the start button keeps the selection.
        if (held(KEY_UP) && (repeatDue || keyPressPending(KEY_UP))) {
            m->selected = LevelSelectButton::Start;
            levelSelectIndex += 1;
        }
        if (held(KEY_DOWN) && (repeatDue || keyPressPending(KEY_DOWN))) {
            m->selected = LevelSelectButton::Start;
            levelSelectIndex -= 1;
        }
        wrapLevelSelection(m->type);
        if (m->type == MenuType::SelectLevel) offerListSolution(m);
    }

    // Enter, Escape and the button act on their press, once.
    const bool escape = takeKeyPress(KEY_ESCAPE);
    const bool enter = takeKeyPress(KEY_RETURN);
    const bool clicked = takeClick();
    if (!escape && !enter && !clicked) return 0;
    int r = menuAction(m, escape);
    useActivation();
    return r;
}

void showOptionNames(Menu* m) {
    std::snprintf(m->buttons[OptionButton::Player].name, MENU_NAME_SIZE, "%s",
                  options.playerFigure ? "PLAYER: WOMAN" : "PLAYER: MAN");
    std::snprintf(m->buttons[OptionButton::Music].name, MENU_NAME_SIZE, "%s",
                  options.music ? "MUSIC: ON" : "MUSIC: OFF");
    std::snprintf(m->buttons[OptionButton::Fullscreen].name, MENU_NAME_SIZE, "%s",
                  options.fullscreen ? "FULLSCREEN: YES" : "FULLSCREEN: NO");
    // A menu file without the scale entry keeps that button as it is.
    if (m->buttons[OptionButton::Scale].defined != -1)
        std::snprintf(m->buttons[OptionButton::Scale].name, MENU_NAME_SIZE, "%s",
                      options.wholeScale ? "SCALE: WHOLE" : "SCALE: SHARP");
    nameVolumeButtons(m);
}

static int sway() { return static_cast<int>(std::trunc(4.0 * std::sin(0.01 * gameClock))); }

static void drawButtons(const Menu* m) {
    for (int i = 0; i < MENU_BUTTONS; ++i) {
        const MenuButton& b = m->buttons[i];
        if (b.cell < 0) continue;
        int bx = m->x + b.x, by = m->y + b.y;
        if (b.cell != 0 && b.cell != TEXT_BUTTON_CELL) {
            if (const Cell* c = cellAt(b.cell)) drawCell(*c, bx, by, -1);
            continue;
        }
        const char* name = menuText(b.name);
        bx += textShift(m, i);
        int w = sway();
        if (isListMenu(m->type)) w -= 37;
        if (m->selected > 0 && m->selected == i) {
            selectFont(2);
            drawText(bx + w - 17, by, "&");
            drawWavyText(bx + 8, by, 4, "%s", name);
        } else {
            selectFont(b.font);
            drawText(bx + 8, by, "%s", name);
        }
        selectFont(1);
    }
}

int textInkWidth(int glyphs, int advance) { return glyphs <= 0 ? 0 : advance * (glyphs - 1) + GLYPH_INK; }

FittedText fitText(const char* text, int maxWidth) {
    FittedText f;
    int n = static_cast<int>(std::strlen(text));
    // Titles keep their line feed; it draws nothing.
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) n--;
    const int room = static_cast<int>(sizeof f.text) - 3;  // the cut and its ".."
    if (n > room) n = room;
    for (int a = GLYPH_ADVANCE; a >= GLYPH_ADVANCE_MIN; --a) {
        if (textInkWidth(n, a) <= maxWidth) {
            std::memcpy(f.text, text, n);
            f.text[n] = 0;
            f.advance = a;
            return f;
        }
    }
    // Still too long: as much as fits at the narrowest, then "..".
    int keep = n;
    while (keep > 0 && textInkWidth(keep + 2, GLYPH_ADVANCE_MIN) > maxWidth) keep--;
    std::memcpy(f.text, text, keep);
    std::memcpy(f.text + keep, "..", 3);
    f.advance = GLYPH_ADVANCE_MIN;
    return f;
}

void drawFittedText(int x, int y, int maxWidth, int wave, const char* text) {
    FittedText f = fitText(text, maxWidth);
    int n = static_cast<int>(std::strlen(f.text));
    for (int i = 0; i < n; ++i) {
        int gy = wave ? wavyGlyphY(i, n, y, wave, gameClock) : y;
        drawText(x + f.advance * i, gy, "%c", f.text[i]);
    }
}

static void drawLevelRows() {
    // A list file that could not be read (or lists nothing) would leave the
    // panel blank, as if the game were broken.
    if (levelList.levelCount <= 0) {
        const char* text = tr("NO LEVELS IN THIS SCENARIO");
        drawText((screenWidth - 16 * static_cast<int>(std::strlen(text))) / 2, 364, "%s", text);
        return;
    }
    for (int a = -2; a <= 3; ++a) {
        int e = levelSelectIndex + a;
        if (e < 0 || e >= levelList.levelCount) continue;
        int y = 428 - 32 * (a + 2);
        const LevelListEntry& entry = levelList.entries[e];
        const char* mark = "=";
        if (entry.completed) mark = "<";
        else if (e == 0 || levelList.entries[e - 1].completed) mark = ">";
        drawText(250, y, "%s", mark);
        // The best result stands at the right end of the row, in narrow
        // steps; the title is fitted into the room before it.
        const LevelRecord* best = listLevelRecord(entry.path);
        std::string bestText = best ? shortRecordText(*best) : std::string();
        const int bestWidth = best ? textInkWidth(static_cast<int>(bestText.size()), GLYPH_ADVANCE_MIN) : 0;
        const int titleWidth = LEVEL_ROW_WIDTH - (best ? bestWidth + GLYPH_ADVANCE : 0);
        char row[LEVEL_TEXT_SIZE + 16];
        std::snprintf(row, sizeof row, "%d. %s", e + 1, entry.title);
        if (e == levelSelectIndex) {
            drawText(230 + sway(), y, "&");
            selectFont(2);
            drawFittedText(LEVEL_ROW_X, y, titleWidth, 4, row);
        } else {
            drawFittedText(LEVEL_ROW_X, y, titleWidth, 0, row);
        }
        if (best) {
            selectFont(3);
            drawFittedText(LEVEL_ROW_X + LEVEL_ROW_WIDTH - bestWidth, y, bestWidth, 0, bestText.c_str());
        }
        selectFont(1);
    }
    // Where the highlight is in the whole list: a list showing its first
    // levels would otherwise look like a list of four.
    char where[48];
    std::snprintf(where, sizeof where, tr("LEVEL %d OF %d"), levelSelectIndex + 1, levelList.levelCount);
    selectFont(3);
    drawText((screenWidth - 16 * static_cast<int>(std::strlen(where))) / 2, 460, "%s", where);
    selectFont(1);
}

// The packs found: "title BY author" and how many of its levels are done.
static void drawPackRows() {
    const std::vector<PackInfo>& packs = levelPacks();
    if (packs.empty()) {
        static const char* const lines[] = {"NO LEVEL PACKS FOUND", "PUT .GDPACK FILES IN packs/"};
        for (int i = 0; i < 2; i++) {
            const char* line = tr(lines[i]);
            drawText((screenWidth - 16 * static_cast<int>(std::strlen(line))) / 2, 332 + 32 * i, "%s", line);
        }
        return;
    }
    for (int a = -2; a <= 3; ++a) {
        int e = levelSelectIndex + a;
        if (e < 0 || e >= static_cast<int>(packs.size())) continue;
        int y = 428 - 32 * (a + 2);
        const PackInfo& p = packs[e];
        char done[24];
        std::snprintf(done, sizeof done, "%d/%zu", p.done, p.entries.size());
        const int doneWidth = textInkWidth(static_cast<int>(std::strlen(done)), GLYPH_ADVANCE_MIN);
        const int titleWidth = LEVEL_ROW_WIDTH - doneWidth - GLYPH_ADVANCE;
        const std::string& row = p.title;
        drawText(250, y, "%s", p.done == static_cast<int>(p.entries.size()) ? "<" : "=");
        if (e == levelSelectIndex) {
            drawText(230 + sway(), y, "&");
            selectFont(2);
            drawFittedText(LEVEL_ROW_X, y, titleWidth, 4, row.c_str());
        } else {
            drawFittedText(LEVEL_ROW_X, y, titleWidth, 0, row.c_str());
        }
        selectFont(3);
        drawFittedText(LEVEL_ROW_X + LEVEL_ROW_WIDTH - doneWidth, y, doneWidth, 0, done);
        selectFont(1);
    }
    // Who made the highlighted pack, under the list where a level list says
    // which level is highlighted (lower down it would touch the frame).
    if (levelSelectIndex >= 0 && levelSelectIndex < static_cast<int>(packs.size())) {
        const PackInfo& p = packs[levelSelectIndex];
        if (!p.author.empty()) {
            char by[160];  // an author has at most 60 letters; longer is cut safely
            std::snprintf(by, sizeof by, tr("BY %s"), p.author.c_str());
            FittedText f = fitText(by, 520);
            selectFont(3);
            drawFittedText((screenWidth - textInkWidth(static_cast<int>(std::strlen(f.text)), f.advance)) / 2,
                           460, 520, 0, by);
            selectFont(1);
        }
    }
}

// Centred at the given height. Closing a menu sets the clock back: a notice
// given in the menu then runs its full length again from there.
static void drawMenuNotice(int y) {
    int32_t left = menuNoticeUntil - gameClock;
    if (left <= 0) return;
    if (left > menuNoticeLength) menuNoticeUntil = gameClock + menuNoticeLength;
    const char* text = tr(menuNotice);
    int n = static_cast<int>(std::strlen(text));
    drawText((screenWidth - 16 * n) / 2, y, "%s", text);
}

void drawPlayNotice() {
    selectFont(2);
    drawMenuNotice(520);
    selectFont(1);
}

// The steps and time of the level just finished, and whether it was a best.
static void drawRunLine(int y) {
    if (lastRunText.empty()) return;
    selectFont(2);
    drawText((screenWidth - 16 * static_cast<int>(lastRunText.size())) / 2, y, "%s", lastRunText.c_str());
    selectFont(1);
}

// An English line where it was placed; a translation centred on the screen.
static void drawLine(int x, int y, const char* english) {
    const char* text = tr(english);
    if (text != english) x = (screenWidth - 16 * static_cast<int>(std::strlen(text))) / 2;
    drawText(x, y, "%s", text);
}

static void drawCredits() {
    static const char* const headings[4] = {"A GAME BY", "PROGRAMMING", "SOUND AND MUSIC",
                                            "CAVES AND PICTURES"};
    static const int headingY[4] = {210, 300, 392, 460};
    static const char* const names[6] = {"ORVANE",
                                         "THE GLEAMDEEP TEAM",
                                         "C++17 AND SDL 1.2",
                                         "CMAKE, LZO, GOOGLETEST",
                                         "OPENAL, FLUIDSYNTH",
                                         "DRAWN BY ORVANE"};
    static const int nameY[6] = {232, 264, 322, 354, 414, 482};
    selectFont(2);
    for (int i = 0; i < 4; ++i) drawText(180, headingY[i], "%s", tr(headings[i]));
    selectFont(1);
    for (int i = 0; i < 6; ++i) drawText(220, nameY[i], "%s", tr(names[i]));
}

void drawMenus() {
    for (Menu* m = game.menuHead; m; m = m->next) {
        for (int i = 0; i < m->backgroundCount; ++i) {
            const MenuBackground& bg = m->backgrounds[i];
            if (const Cell* c = cellAt(bg.cell)) drawCell(*c, bg.x, bg.y, -1);
        }
        // Alt+Enter may have switched the screen since the names were set.
        if (m->type == MenuType::Option) showOptionNames(m);
        drawControlsMenus(m);
        drawButtons(m);
        switch (m->type) {
        case MenuType::Help:
            drawHelpPage(m);
            // No room under the panel, and above it is the logo: the
            // top row of the screen.
            drawMenuNotice(4);
            break;
        case MenuType::SelectLevel:
            drawLevelRows();
            drawMenuNotice(m->y - 40);
            break;
        case MenuType::SelectPack: drawPackRows(); break;
        case MenuType::Main:
            drawMenuNotice(536);
            if (options.fullscreen == 0) {
                selectFont(2);
                drawText(300, screenHeight - 32, "%s", tr("ALT-ENTER TO SWITCH FULLSCREEN"));
                selectFont(1);
            }
            break;
        case MenuType::About: drawCredits(); break;
        case MenuType::MoreOptions:
        case MenuType::Controls: drawMenuNotice(m->y + 408); break;
        case MenuType::GameOver: {
            // Under the dialog, or over it when it was moved down.
            const Cell* panel = m->backgroundCount > 0 ? cellAt(m->backgrounds[0].cell) : nullptr;
            int bottom = m->y + (panel ? panel->height : 240) + 8;
            drawMenuNotice(bottom <= 528 ? bottom : m->y - 40);
            break;
        }
        case MenuType::EndOfLevel:
            drawLine(160, 160, "GREAT! YOU ARE MASTER PROSPECTOR!");
            drawLine(143, 210, "& PRESS A KEY TO START NEXT LEVEL &");
            drawRunLine(244);
            break;
        case MenuType::EndOfGame:
            drawLine(260, 160, "CONGRATULATION!");
            drawLine(230, 180, "WONDERFULL! YOU HAVE");
            drawLine(240, 200, "FINISHED THE GAME!");
            drawRunLine(228);
            break;
        default: break;
        }
    }
}
