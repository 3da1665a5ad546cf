// The help pages: what each object and monster does, drawn with the game's
// own pictures, the keys, and how a cave ends. They live in the help menu
// (type 12): Left and Right turn the pages, its buttons turn them too, go
// back, or open the full manual in the browser.
#pragma once
#include <string>
#include <vector>

struct Menu;

// One thing drawn on a page: a picture (cell >= 0) or a line of text.
struct HelpItem {
    int cell = -1;
    int x = 0, y = 0;
    int font = 1;
    std::string text;
    int maxWidth = 0;  // text: room up to the panel's inner edge
};

int helpPageCount();
extern int helpPage;  // 0 .. helpPageCount() - 1
// Turns by +1 or -1, wrapping; the heading follows the page.
void turnHelpPage(Menu* m, int by);
// A fresh help menu shows the first page.
void openHelpPages(Menu* m);
// What the current page draws, laid out inside the menu's panel.
std::vector<HelpItem> helpPageItems(const Menu* m, int page);
// Inner edges of the menu's first background (its panel).
void helpPanelBox(const Menu* m, int* left, int* right);
void drawHelpPage(const Menu* m);
// The help menu's buttons: 1 previous page, 2 next page, 3 back, 4 the
// full manual in the browser.
int helpAction(Menu* m);
