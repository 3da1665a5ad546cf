// The help pages of the help menu.
#include "menu/help.h"

#include "core/sounds.h"
#include "menu/menutype.h"

#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/language.h"
#include "gfx/cells.h"
#include "core/celltable.h"
#include "gfx/fonts.h"
#include "menu/actions.h"
#include "menu/menu.h"

namespace {

struct Entry {
    int cell;  // -1: the player's figure, as chosen in the options
    const char* name;
    const char* text;
};

struct KeyLine {
    const char* key;
    const char* meaning;
};

// A page fills either list; helpPageItems lays out the entries first and puts the key lines below
// them.
struct Page {
    const char* title;
    std::vector<Entry> entries;
    std::vector<KeyLine> keys;
};

const std::vector<Page>& pages() {
    static const std::vector<Page> all = {
        {"THE GOAL",
         {{-1, "You", "Walk, dig and push."},
          {72, "Crystals", "Take what the cave asks for."},
          {77, "The count", "The bottom row counts them."},
          {75, "Caught", "Rocks, rollers and monsters are deadly: retry or load."}},
         {}},
        {"KEYS",
         {},
         {{"ARROWS", "walk, dig, push"},
          {"ENTER", "choose (or click)"},
          {"ESC", "game menu; back"},
          {"ESC MENU", "SHOW SOLUTION"},
          {"CTRL+S/L", "quick save/load"},
          {"BACKSPACE", "hold to rewind"},
          {"ALT+ENTER", "window/full screen"},
          {"ALT +/-", "window size"},
          {"F10", "quit the game"}}},
        {"THE GROUND",
         {{72, "Crystals", "Walk in to take one; they fall and roll."},
          {73, "Soil", "Walk in to dig it away."},
          {1, "Walls", "They never move."},
          {3, "Hard walls", "Only a blast breaks them."}},
         {}},
        {"HEAVY THINGS",
         {{68, "Rock", "Falls and rolls off round things. Push it sideways."},
          {28, "Roller", "Pushed once, it rolls on."},
          {74, "Crate", "Push it any way."},
          {79, "Glass block", "A bump shatters it."}},
         {}},
        {"BREAKING THINGS",
         {{66, "Brittle wall", "Breaks under a heavy fall, a roller or a blast."},
          {69, "Crystal seed", "Drop something on it and a crystal grows there."},
          {84, "Powder keg", "Struck, it explodes with its four neighbours."}},
         {}},
        {"ACID AND ICE",
         {{82, "Acid tank", "Heavy and flat. At rest by a chalk block, both dissolve."},
          {83, "Chalk block", "Solid, until an acid tank comes to rest by it."},
          {67, "Ice slab", "What slides onto it slides on while the way is free."}},
         {}},
        {"MACHINES",
         {{80, "Teleporter", "What lands or slides onto it appears at its target."},
          {214, "Piston", "Lifts what rests on it by one cell, then sinks back."},
          {210, "Gravity switch", "Bump it: the whole cave turns upside down."}},
         {}},
        {"MONSTERS",
         {{150, "Rock-beetle", "Deadly to touch. Crushed, it breaks brittle walls by it."},
          {156, "Ruby jelly", "Crushed, it leaves a ruby."},
          {162, "Crystal urchin", "Crushed, it makes crystals."},
          {168, "Wisp", "Crushed, it fades away."}},
         {}},
    };
    return all;
}

constexpr int ENTRY_TOP = 76;      // below the heading, from the menu's y
constexpr int ENTRY_GAP = 6;       // between two entries
constexpr int LINE_GAP = 1;        // between the ink of two lines
constexpr int BUTTONS_MARGIN = 8;  // clear above the PREV/NEXT row's ink
constexpr int BUTTONS_ROW = 344;   // that row, from the menu's y, without its button
constexpr int PICTURE_ROOM = 52;   // picture and gap before the text
constexpr int KEY_COLUMN = 176;

// Lines of a font set this far apart never touch: its ink height and a gap.
int linePitch(int font) {
    int top = 0, bottom = 0;
    fontInkRows(font, &top, &bottom);
    return bottom - top + 1 + LINE_GAP;
}
int inkBottom(int font) {
    int top = 0, bottom = 0;
    fontInkRows(font, &top, &bottom);
    return bottom;
}
int inkTop(int font) {
    int top = 0, bottom = 0;
    fontInkRows(font, &top, &bottom);
    return top;
}

// Splits text into lines of at most `glyphs` characters at spaces.
std::vector<std::string> wrap(const char* text, int glyphs) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > glyphs) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (const char* c = text; *c; ++c) {
        if (*c == ' ') flushWord();
        else word += *c;
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The last glyph needs only its ink, not a whole advance. With an advance of 10 and ink of 8, for
// example, 28 px hold 3 glyphs and 27 px hold 2. The test in front keeps a width too small for one
// glyph from counting as 1.
int glyphsIn(int width) { return width < GLYPH_INK ? 0 : (width - GLYPH_INK) / GLYPH_ADVANCE + 1; }

const char* pageTitle(const Menu* m, int page);

void setHeading(Menu* m) {
    MenuButton& h = m->buttons[0];
    if (h.defined != 1) return;
    int left = 0, right = 0;
    helpPanelBox(m, &left, &right);
    std::snprintf(h.name, sizeof h.name, "%s", pageTitle(m, helpPage));
    // Centred over the panel; drawn 8 px right of the button.
    int width = GLYPH_ADVANCE * static_cast<int>(std::strlen(h.name));
    h.x = (left + right - width) / 2 - m->x - 8;
}

}  // namespace

int helpPage = 0;

namespace {

struct LaidPage {
    const char* title;
    std::vector<HelpItem> items;
};

// Every page laid out in the menu's panel with the fonts' real line heights:
// a page whose entries reach down to the PREV/NEXT row goes on over as many
// pages of the same title as it needs.
std::vector<LaidPage> layPages(const Menu* m) {
    int left = 0, right = 0;
    helpPanelBox(m, &left, &right);
    const int menuY = m ? m->y : 186;
    const MenuButton* row =
        m && m->buttons[HelpButton::Previous].defined != -1 ? &m->buttons[HelpButton::Previous] : nullptr;
    const int buttonsInk = menuY + (row ? row->y : BUTTONS_ROW) + inkTop(row ? row->font : 1);
    const int lowest = buttonsInk - BUTTONS_MARGIN;  // no ink below this row
    const int top = menuY + ENTRY_TOP;
    std::vector<LaidPage> laid;
    for (const Page& p : pages()) {
        laid.push_back({p.title, {}});
        int y = top;
        auto room = [&](int height, int font) {
            if (y != top && y + height - linePitch(font) + inkBottom(font) > lowest) {
                laid.push_back({p.title, {}});
                y = top;
            }
        };
        for (const Entry& e : p.entries) {
            const int textX = left + PICTURE_ROOM;
            const std::vector<std::string> lines = wrap(tr(e.text), glyphsIn(right - textX));
            const int height = linePitch(2) + static_cast<int>(lines.size()) * linePitch(1);
            room(height, lines.empty() ? 2 : 1);
            std::vector<HelpItem>& items = laid.back().items;
            HelpItem pic;
            pic.cell = e.cell >= 0 ? e.cell : (options.playerFigure ? 320 : 300);
            pic.x = left;
            pic.y = y + 12;
            items.push_back(pic);
            HelpItem name;
            name.x = textX;
            name.y = y;
            name.font = 2;
            name.text = tr(e.name);
            name.maxWidth = right - textX;
            items.push_back(name);
            int ly = y + linePitch(2);
            for (const std::string& line : lines) {
                HelpItem t;
                t.x = textX;
                t.y = ly;
                t.text = line;
                t.maxWidth = right - textX;
                items.push_back(t);
                ly += linePitch(1);
            }
            y += height + ENTRY_GAP;
        }
        const int keyPitch = linePitch(2) > linePitch(1) ? linePitch(2) : linePitch(1);
        for (const KeyLine& k : p.keys) {
            room(keyPitch, 2);
            std::vector<HelpItem>& items = laid.back().items;
            HelpItem key;
            key.x = left;
            key.y = y;
            key.font = 2;
            key.text = tr(k.key);
            key.maxWidth = KEY_COLUMN - 8;
            items.push_back(key);
            HelpItem meaning;
            meaning.x = left + KEY_COLUMN;
            meaning.y = y + (inkBottom(2) - inkBottom(1));  // on the key's line
            meaning.text = tr(k.meaning);
            meaning.maxWidth = right - meaning.x;
            items.push_back(meaning);
            y += keyPitch;
        }
    }
    // Which page of how many, at the right end of the first line: the
    // banner's ornaments leave room for "9/9" beside it, not for "10/12".
    for (size_t i = 0; i < laid.size(); i++) {
        HelpItem count;
        char text[48];
        std::snprintf(text, sizeof text, "%zu/%zu", i + 1, laid.size());
        count.text = text;
        count.maxWidth = textInkWidth(static_cast<int>(count.text.size()));
        count.x = right - count.maxWidth;
        count.y = top;
        laid[i].items.push_back(count);
    }
    return laid;
}

const Menu* helpMenu() {
    for (const Menu* m = game.menuHead; m; m = m->next)
        if (m->type == MenuType::Help) return m;
    return nullptr;
}

}  // namespace

int helpPageCount() { return static_cast<int>(layPages(helpMenu()).size()); }

void turnHelpPage(Menu* m, int by) {
    int n = helpPageCount();
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // Back from page 0 of 8: -1 % 8 is -1, plus 8 is 7, the last page.
    helpPage = ((helpPage + by) % n + n) % n;
    // Without a menu the page still turns; only the heading is left alone.
    if (m) setHeading(m);
}

// Translated, the row of buttons under the pages is laid out anew: the
// English places leave room for English words only.
static void layOutButtonRow(Menu* m) {
    if (std::strcmp(tr("BACK"), "BACK") == 0) return;
    int left = 0, right = 0;
    helpPanelBox(m, &left, &right);
    // Room on the left for the selection's pointer, then even gaps.
    left += 20;
    int total = 0, count = 0;
    for (int i = HelpButton::Previous; i <= HelpButton::Manual; i++) {
        MenuButton& b = m->buttons[i];
        if (b.defined == -1) continue;
        // Back leads to the main menu: translated as "MENU", which is shorter
        // in every language and leaves the pointer its room.
        const char* english = i == HelpButton::Back ? "MENU" : b.name;
        std::snprintf(b.name, sizeof b.name, "%s", menuText(english));
        total += textInkWidth(static_cast<int>(std::strlen(b.name)));
        count++;
    }
    if (count == 0) return;
    const int gap = count > 1 && right - left > total ? (right - left - total) / (count - 1) : 0;
    int x = left;
    for (int i = HelpButton::Previous; i <= HelpButton::Manual; i++) {
        MenuButton& b = m->buttons[i];
        if (b.defined == -1) continue;
        const int w = textInkWidth(static_cast<int>(std::strlen(b.name)));
        b.x = x - 8 - m->x;  // text is drawn 8 px into its box
        b.width = w + 16;
        x += w + gap;
    }
}

void openHelpPages(Menu* m) {
    helpPage = 0;
    setHeading(m);
    layOutButtonRow(m);
    if (m->buttons[HelpButton::Next].defined != -1) m->selected = HelpButton::Next;  // Enter reads on
}

void helpPanelBox(const Menu* m, int* left, int* right) {
    *left = (m ? m->x : 120) + 24;
    *right = (m ? m->x : 120) + 536;
    if (m && m->backgroundCount > 0) {
        const MenuBackground& bg = m->backgrounds[0];
        if (const Cell* c = cellAt(bg.cell)) {
            if (c->width > 48) {
                *left = bg.x + 24;
                *right = bg.x + c->width - 24;
            }
        }
    }
}

namespace {
const char* pageTitle(const Menu* m, int page) {
    std::vector<LaidPage> laid = layPages(m);
    return page >= 0 && page < static_cast<int>(laid.size()) ? tr(laid[static_cast<size_t>(page)].title) : "";
}
}  // namespace

std::vector<HelpItem> helpPageItems(const Menu* m, int page) {
    std::vector<LaidPage> laid = layPages(m);
    if (page < 0 || page >= static_cast<int>(laid.size())) return {};
    return laid[static_cast<size_t>(page)].items;
}

// An item with a cell is a picture and its text is ignored; the others are text.
void drawHelpPage(const Menu* m) {
    for (const HelpItem& it : helpPageItems(m, helpPage)) {
        if (it.cell >= 0) {
            const Cell* c = cellAt(it.cell);
            // A picture missing from the table is skipped and the rest of the page is still drawn.
            if (!c) continue;
            // The figures stand in frame 1; tall pictures (the piston) reach
            // up into the cell above their own.
            int frame = it.cell >= 300 ? 1 : -1;
            // Pictures taller than 40 px keep their bottom edge at it.y + 40: one of 80 px starts
            // 40 px higher. Lower ones start at it.y.
            drawCell(*c, it.x, it.y + 40 - (c->height > 40 ? c->height : 40), frame);
            continue;
        }
        selectFont(it.font);
        drawFittedText(it.x, it.y, it.maxWidth, 0, it.text.c_str());
    }
    // Names and keys select font 2, so font 1 is set again for whatever is drawn next.
    selectFont(1);
}

int helpAction(Menu* m) {
    switch (m->selected) {
    case HelpButton::Previous:
    case HelpButton::Next:
        turnHelpPage(m, m->selected == HelpButton::Previous ? -1 : 1);
        playSound(SoundId::Click);
        return 0;
    case HelpButton::Back: playSound(SoundId::Click); return MenuType::Main;
    case HelpButton::Manual:
        playSound(SoundId::Click);
        openManual();
        return 0;
    default: return 0;
    }
}
