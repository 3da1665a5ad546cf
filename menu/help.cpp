// The help pages of the help menu.
#include "menu/help.h"

#include "core/sounds.h"
#include "menu/menutype.h"

#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "core/clock.h"
#include "core/gamestate.h"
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

struct Page {
    const char* title;
    std::vector<Entry> entries;
    std::vector<KeyLine> keys;
};

const std::vector<Page>& pages() {
    static const std::vector<Page> all = {
        {"THE GOAL",
         {{-1, "You", "The prospector. Walk, dig and push with the arrows."},
          {72, "Crystals", "Collect as many as the cave asks for."},
          {77, "The count", "The bottom row counts them: enough opens the next cave."},
          {75, "Caught", "Rocks, rollers and monsters are deadly: retry or load."}},
         {}},
        {"KEYS",
         {},
         {{"ARROWS", "walk, dig, push"},
          {"ENTER", "choose (or click)"},
          {"ESC", "game menu; back"},
          {"CTRL+S/L", "quick save/load"},
          {"BACKSPACE", "hold to rewind"},
          {"ALT+ENTER", "window/full screen"},
          {"F10", "quit the game"}}},
        {"THE GROUND",
         {{72, "Crystals", "Walk in to take one. They fall and roll like rocks."},
          {73, "Soil", "Walk in to dig it away. It holds up what lies on it."},
          {1, "Walls", "Rock and brickwork that never move."},
          {3, "Hard walls", "Like walls; only an explosion breaks them."}},
         {}},
        {"HEAVY THINGS",
         {{68, "Rock", "Falls and rolls off round things. Push it sideways."},
          {28, "Roller", "Push it once: it rolls on until something stops it."},
          {74, "Crate", "Push it any way. It lands gently."},
          {79, "Glass block", "Heavy and flat. Bump into it and it shatters."}},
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
          {156, "Ruby jelly", "Crawls along the walls. Crushed, it leaves a ruby."},
          {162, "Crystal urchin", "Crushed, it turns the cells around it to crystals."},
          {168, "Wisp", "Drop a rock on a monster to crush it. A wisp fades."}},
         {}},
    };
    return all;
}

constexpr int ENTRY_TOP = 84;     // below the heading, from the menu's y
constexpr int ENTRY_PITCH = 64;
constexpr int LINE_PITCH = 21;
constexpr int PICTURE_ROOM = 52;  // picture and gap before the text
constexpr int KEY_PITCH = 34;
constexpr int KEY_COLUMN = 176;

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
        if (*c == ' ')
            flushWord();
        else
            word += *c;
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int glyphsIn(int width) { return width < GLYPH_INK ? 0 : (width - GLYPH_INK) / GLYPH_ADVANCE + 1; }

void setHeading(Menu* m) {
    MenuButton& h = m->buttons[0];
    if (h.defined != 1) return;
    int left = 0, right = 0;
    helpPanelBox(m, &left, &right);
    std::snprintf(h.name, sizeof h.name, "%s", pages()[helpPage].title);
    // Centred over the panel; drawn 8 px right of the button.
    int width = GLYPH_ADVANCE * static_cast<int>(std::strlen(h.name));
    h.x = (left + right - width) / 2 - m->x - 8;
}

}  // namespace

int helpPage = 0;

int helpPageCount() { return static_cast<int>(pages().size()); }

void turnHelpPage(Menu* m, int by) {
    int n = helpPageCount();
    helpPage = ((helpPage + by) % n + n) % n;
    if (m) setHeading(m);
}

void openHelpPages(Menu* m) {
    helpPage = 0;
    setHeading(m);
    if (m->buttons[HelpButton::Next].defined != -1) m->selected = HelpButton::Next;  // Enter reads on
}

void helpPanelBox(const Menu* m, int* left, int* right) {
    *left = m->x + 24;
    *right = m->x + 536;
    if (m->backgroundCount > 0) {
        const MenuBackground& bg = m->backgrounds[0];
        if (const Cell* c = cellAt(bg.cell)) {
            if (c->width > 48) {
                *left = bg.x + 24;
                *right = bg.x + c->width - 24;
            }
        }
    }
}

std::vector<HelpItem> helpPageItems(const Menu* m, int page) {
    std::vector<HelpItem> items;
    if (page < 0 || page >= helpPageCount()) return items;
    const Page& p = pages()[page];
    int left = 0, right = 0;
    helpPanelBox(m, &left, &right);
    int y = m->y + ENTRY_TOP;
    for (const Entry& e : p.entries) {
        HelpItem pic;
        pic.cell = e.cell >= 0 ? e.cell : (options.playerFigure ? 320 : 300);
        pic.x = left;
        pic.y = y + 12;
        items.push_back(pic);
        int textX = left + PICTURE_ROOM;
        HelpItem name;
        name.x = textX;
        name.y = y;
        name.font = 2;
        name.text = e.name;
        name.maxWidth = right - textX;
        items.push_back(name);
        int ly = y + LINE_PITCH;
        for (const std::string& line : wrap(e.text, glyphsIn(right - textX))) {
            HelpItem t;
            t.x = textX;
            t.y = ly;
            t.text = line;
            t.maxWidth = right - textX;
            items.push_back(t);
            ly += LINE_PITCH;
        }
        y += ENTRY_PITCH;
    }
    for (const KeyLine& k : p.keys) {
        HelpItem key;
        key.x = left;
        key.y = y;
        key.font = 2;
        key.text = k.key;
        key.maxWidth = KEY_COLUMN - 8;
        items.push_back(key);
        HelpItem meaning;
        meaning.x = left + KEY_COLUMN;
        meaning.y = y;
        meaning.text = k.meaning;
        meaning.maxWidth = right - meaning.x;
        items.push_back(meaning);
        y += KEY_PITCH;
    }
    // Which page of how many, in the panel's top right corner.
    HelpItem count;
    char text[16];
    std::snprintf(text, sizeof text, "%d/%d", page + 1, helpPageCount());
    count.text = text;
    count.maxWidth = textInkWidth(static_cast<int>(count.text.size()));
    count.x = right - count.maxWidth;
    count.y = m->y + 26;
    items.push_back(count);
    return items;
}

void drawHelpPage(const Menu* m) {
    for (const HelpItem& it : helpPageItems(m, helpPage)) {
        if (it.cell >= 0) {
            const Cell* c = cellAt(it.cell);
            if (!c) continue;
            // The figures stand in frame 1; tall pictures (the piston) reach
            // up into the cell above their own.
            int frame = it.cell >= 300 ? 1 : -1;
            drawCell(*c, it.x, it.y + 40 - (c->height > 40 ? c->height : 40), frame);
            continue;
        }
        selectFont(it.font);
        drawFittedText(it.x, it.y, it.maxWidth, 0, it.text.c_str());
    }
    selectFont(1);
}

int helpAction(Menu* m) {
    switch (m->selected) {
        case HelpButton::Previous:
        case HelpButton::Next:
            turnHelpPage(m, m->selected == HelpButton::Previous ? -1 : 1);
            playSound(SoundId::Click);
            waitMs(160);
            return 0;
        case HelpButton::Back:
            playSound(SoundId::Click);
            waitMs(160);
            return MenuType::Main;
        case HelpButton::Manual:
            playSound(SoundId::Click);
            openManual();
            return 0;
        default:
            return 0;
    }
}
