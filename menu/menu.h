// Menus: screens described by data/menu/*.mnu, kept in a chain headed by
// game.menuHead. Only the head takes input; every Menu is drawn, head first.
#pragma once
#include <cstdint>

constexpr int MENU_BUTTONS = 10;
constexpr int MENU_BACKGROUNDS = 15;
constexpr int TEXT_BUTTON_CELL = 200;
constexpr int MENU_NAME_SIZE = 80;

struct MenuButton {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;  // hover box; width 0: the Cell's size
    int32_t cell = -1;              // -1 none, 0 or 200 text, else a picture
    int32_t defined = -1;           // 1 once a BUTTON line named it
    char name[MENU_NAME_SIZE] = {0};
    int32_t font = 1;
};

struct MenuBackground {
    int32_t cell = 0, x = 0, y = 0;
};

struct Menu {
    int32_t type = 1;
    int32_t menuStyle = 0;  // 1: the mouse position does not select
    int32_t x = 0, y = 0;
    MenuButton buttons[MENU_BUTTONS];
    int32_t selected = 1;
    MenuBackground backgrounds[MENU_BACKGROUNDS];
    int32_t backgroundCount = 0;
    Menu* next = nullptr;  // owned

    Menu() = default;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu();
};

// Menu files, by type.
const char* menuFilePath(int type);
// Reads a menu file into m, then sets up the menus that follow the game state
// (level selection highlight, option names). A missing file leaves defaults.
void loadMenuFile(Menu* m, const char* path);

int firstButton(const Menu* m);
int lastButton(const Menu* m);
int nextButton(const Menu* m);
int prevButton(const Menu* m);

void openMenu(int type);
void runMenus();
void drawMenus();
int menuInput(Menu* m);
// Shut-down: release the head Menu and its chain.
void freeMenus();

extern int32_t savedGameClock;
extern int32_t levelSelectIndex;
// The pack PACKS highlights when it opens: the one last chosen.
extern int32_t chosenPack;
extern int32_t keyRepeatTime;
// The name of the scenario button last chosen: the level selection shows it
// as its heading. Empty: the heading of the menu file stays.
extern char scenarioHeading[MENU_NAME_SIZE];
// A short line that says what a key or button did when nothing else shows
// it: the game was saved, there is no save to load, no program opens a
// document. The main and game-over menus show it under their panel, play
// shows it above the status line, until the GameClock reaches
// menuNoticeUntil.
extern const char* menuNotice;
extern int32_t menuNoticeUntil;
constexpr int32_t MENU_NOTICE_MS = 2500;
void showMenuNotice(const char* text, int32_t ms = MENU_NOTICE_MS);
// Ends the notice now (the level it was about is gone).
void endMenuNotice();
// Called by the main loop while no menu is open.
void drawPlayNotice();
extern int32_t lastMouseX, lastMouseY, mouseMoved;

// A button's name as shown: through the language's catalog, a trailing
// number kept ("EFFECTS VOLUME 7").
const char* menuText(const char* name);
// The x offset that keeps a translated centred text (or a heading) centred.
int textShift(const Menu* m, int button);

// The option buttons' names from the options as they are now.
void showOptionNames(Menu* m);
// SHOW SOLUTION in the level list is there only while the highlighted level
// has a stored solution (a menu file without the button is left as it is).
// The answer is kept while the highlight stays, unless `askAgain`.
void offerListSolution(Menu* m, bool askAgain = false);

// Text that must stay inside its panel. A glyph sits 16 px right of the one
// before; its ink is GLYPH_INK wide. A text too wide is drawn with narrower
// steps, down to GLYPH_ADVANCE_MIN, and cut with ".." beyond that.
constexpr int GLYPH_ADVANCE = 16;
constexpr int GLYPH_ADVANCE_MIN = 12;
constexpr int GLYPH_INK = 17;
int textInkWidth(int glyphs, int advance = GLYPH_ADVANCE);
struct FittedText {
    char text[256] = {0};  // without a trailing line feed
    int advance = GLYPH_ADVANCE;
};
FittedText fitText(const char* text, int maxWidth);
// wave: 0 plain, else the height of the wave (as drawWavyText).
void drawFittedText(int x, int y, int maxWidth, int wave, const char* text);
// The level rows of the level selection: "N. title" from this x, inside the
// panel's recess.
constexpr int LEVEL_ROW_X = 290;
constexpr int LEVEL_ROW_WIDTH = 656 - LEVEL_ROW_X;
