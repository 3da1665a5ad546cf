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
    };
};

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
