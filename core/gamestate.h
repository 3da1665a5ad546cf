// Global game variables shared by every subsystem. No SDL here: the world
// simulation includes this header and must stay headless.
#pragma once
#include <cstdint>

#include "core/controls.h"

struct Level;
struct Player;
struct SoundSystem;
struct Menu;
struct SDL_Surface;

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;

// The run the world plays into: the player, the crystal count, the level
// and scenario numbers. A step writes the crystal count; a level load and
// the quick save read and write the rest.
struct RunRecord {
    int32_t crystalsCollected = 0;
    int32_t levelIndex = 0;
    int32_t scenario = 0;
    // The level pack being played (scenario 8), "" otherwise; a quick save
    // names it.
    char packId[40] = {0};
    Level* currentLevel = nullptr;
    Player* player = nullptr;
};

// What only the front end keeps: the window, the menus, the mouse, the
// frame rate, the sound system. The world never sees it.
struct FrontEndState {
    int32_t quitRequested = 0;
    int32_t framesPerSecond = 0;
    SoundSystem* sound = nullptr;
    Menu* menuHead = nullptr;  // head of the MenuStack
    SDL_Surface* screen = nullptr;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t mouseButton = 0;
};

// The game's one run and its front end.
struct GameState : RunRecord, FrontEndState {};

extern GameState game;

// The six values of game.cfg, then the extra lines written after them.
struct Options {
    int32_t fullscreen = 0;
    int32_t colorDepth = 16;
    int32_t showFps = 0;
    int32_t playDemo = 0;
    int32_t playerFigure = 0;  // 0 man, otherwise woman
    int32_t music = 0;
    // The window's scale in hundredths (a quarter step); 0: the largest that fits.
    int32_t windowPercent = 0;
    int32_t wholeScale = 0;  // 1: whole-number scales only, window and full screen
    // 1: start-up prints every bitmap, cell and animation it reads; 0: one
    // line per stage.
    int32_t logDetail = 0;
    // Extra lines after the six (0..10; a file without them plays at full).
    int32_t effectsVolume = 10;
    int32_t musicVolume = 10;
    Controls controls;
    int32_t showReadout = 0;  // steps and time during play
    int32_t colourMarks = 0;  // marks that tell kinds apart without hue
    char language[8] = "en";  // a catalog's code
};

extern Options options;
