// Menu types: the number a menu file's MENU line and openMenu use.
#pragma once
#include <cstdint>

struct Menu;

struct MenuType {
    enum : int32_t {
        Main = 1,
        Quit = 2,
        GameOver = 3,
        Player = 4,
        SelectScenario = 5,
        NewGame = 6,
        InGame = 7,
        EndOfLevel = 8,
        EndOfGame = 9,
        TopTen = 10,
        LevelCode = 11,
        Help = 12,
        NewTopScore = 13,
        About = 14,
        SelectLevel = 15,
        Option = 16,
        SelectPack = 17,  // the level packs found
        // Beyond the original sixteen, clear of numbers others may take.
        MoreOptions = 20,
        Controls = 21,
    };
};

// Button numbers of the menus whose buttons act; a menu file's BUTTON line
// gives a button its number.
struct MainButton {
    enum : int32_t { NewGame = 1, Continue = 2, Help = 3, Options = 4, Website = 5, About = 6, Quit = 7 };
};
struct InGameButton {
    enum : int32_t {
        Resume = 1,
        Load = 2,
        Save = 3,
        Restart = 4,
        MainMenu = 5,
        ShowSolution = 6,
        WatchMyBest = 7
    };
};
struct GameOverButton {
    enum : int32_t { Retry = 1, Load = 2, MainMenu = 3 };
};
struct QuitButton {
    enum : int32_t { Stay = 1, Quit = 2 };
};
// Buttons 1..7 read a scenario's list (7: the player's own levels); 8 sets
// the scenario number and lists the level packs.
struct ScenarioButton {
    enum : int32_t { First = 1, LastList = 7, LastNumber = 8, Packs = 8, Back = 9 };
};
struct LevelSelectButton {
    enum : int32_t { Up = 1, Down = 2, Start = 3, WatchMyBest = 4, ShowSolution = 5 };
};
struct HelpButton {
    enum : int32_t { Previous = 1, Next = 2, Back = 3, Manual = 4 };
};
// BACK keeps its original number 4, so an options menu file written for the
// first four buttons still leaves; the later entries take 5 and up.
struct OptionButton {
    enum : int32_t {
        Player = 1,
        Music = 2,
        Fullscreen = 3,
        Back = 4,
        EffectsVolume = 5,
        MusicVolume = 6,
        Scale = 7
    };
};

// OPTIONS' entry to the further options, after the original buttons.
constexpr int32_t OPTION_MORE_BUTTON = 8;
struct MoreOptionButton {
    enum : int32_t { Controls = 1, Readout = 2, ColourMarks = 3, Language = 4, Back = 5 };
};
// CONTROLS: six actions a page, the page switch, back.
struct ControlsButton {
    enum : int32_t { FirstRow = 1, Rows = 6, Page = 7, Back = 8 };
};

// MENUTYPE 1: the mouse position does not select a button.
constexpr int32_t MENU_STYLE_NO_HOVER = 1;

// What Escape does in a menu: a result of menuAction (-1 resume, 0 stay, >0
// open that type), or pick the second button and act on it.
constexpr int32_t ESCAPE_PICKS_SECOND = -2;

struct MenuTypeRow {
    int32_t type;
    const char* file;
    int32_t escape;
    int (*handler)(Menu* m);  // null: the buttons do nothing
};

// The row of a type; null for a number no menu has.
const MenuTypeRow* menuTypeRow(int type);
