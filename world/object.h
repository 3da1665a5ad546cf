// Level objects: everything on the grid apart from the player and the monsters.
#pragma once
#include <cstdint>

struct Level;

constexpr int GRID_COLS = 20;
constexpr int GRID_ROWS = 15;
constexpr int GRID_SLOTS = GRID_COLS * GRID_ROWS;
constexpr int CELL_SIZE = 40;
// Pixels per 20 ms simulation step for every mover.
constexpr int moveSpeed = 2;

// How an object falls, rolls and meets the player; fixed by its kind.
struct ObjectClass {
    enum : int32_t {
        None = 0,  // what classAt reports for an empty or outside cell
        Fixed = 1,
        Soil = 2,
        RoundHeavy = 3,
        FlatHeavy = 4,
        Gem = 5,
    };
};

// Kinds with a role of their own. A kind is also the Cell that draws it.
struct ObjectKind {
    enum : int32_t {
        PistonRod = 0,
        HardWall = 3,
        Crumbling = 7,
        Crystallizing = 14,
        Shattering = 21,
        Roller = 28,
        Explosion = 36,  // effect Cell, not an object
        Vanishing = 40,
        HardWallAlt = 65,
        Brittle = 66,
        Slider = 67,
        Rock = 68,
        CrystalSeed = 69,
        Crystal = 72,  // the crystal made during play
        DropperCrystal = 71,
        PushBlock = 74,
        Fragile = 79,
        Teleporter = 80,
        Dissolver = 82,
        Dissolvable = 83,
        Bomb = 84,
        GravitySwitch = 210,
        GravitySwitchFlipped = 211,
        Piston = 214,
        PistonExtending = 215,
        PistonRetracting = 216,
        PistonExtended = 220,
    };
};

int objectClassOf(int kind);

// The characters written for a kind; 0 means the usual one (the object's
// level-file byte, else the kind's own).
constexpr char KEEP_WHILE_TIMED = 1;
struct KindFacts {
    char saved;       // in the quick save, always
    char savedTimed;  // in the quick save while its timer runs: 0 a blank, KEEP_WHILE_TIMED the usual
    char shown;       // in gdplay show
};
KindFacts kindFacts(int kind);

struct LevelObject {
    int32_t objectClass;
    int32_t x, y;
    int32_t col, row;
    int32_t kind;
    int32_t dx, dy;
    int32_t lastDx;
    int32_t triggerTime;  // step time a pending transformation completes; 0 none
    int32_t frozenUntil;  // after a teleport; 0 none
    int32_t frameCount;
    int32_t frame;
    int32_t nextFrameTime;
    int32_t frameDelay;
    char fileChar;                 // level-file byte; 0 for objects made during play
    int32_t targetCol, targetRow;  // teleport target; -1 none

    // (Re)construct in place as `kind` at pixel (x, y) and enter the grid of
    // `lv`. Re-running it on a live object changes its kind.
    void construct(Level& lv, int kind, int x, int y, char fileChar);

    void placeInGrid(Level& lv, int dc, int dr);
    void vacateGrid(Level& lv, int dc, int dr);
    void reserveGrid(Level& lv, int dc, int dr);
    void moveLeft(Level& lv);
    void moveRight(Level& lv);
    void moveUp(Level& lv);
    void moveDown(Level& lv);
    int isMoving() const { return dx != 0 || dy != 0; }
    // Picture only: runs on the frame's GameClock, not the step's time.
    void animateObject(int32_t clock);

    // Behaviour (one simulation step). Returns 1 when the object has finished
    // and must be removed from the grid.
    int stepObject(Level& lv);
    void trigger(Level& lv, int duration);
    void poke(Level& lv);
    void teleportVia(Level& lv, int padCol, int padRow);
    void freezeAfterTeleport(Level& lv);
};

// Grid edits on one level (the grid queries, inline, are in world/level.h).
void detachAt(Level& lv, int col, int row);
void replaceAt(Level& lv, int col, int row, int kind);
LevelObject* createObjectAt(Level& lv, int col, int row, int kind);
void flipGrid(Level& lv);

// Area effects and helpers of the behaviour.
void triggerAt(Level& lv, int col, int row);
void explodeAt(Level& lv, int col, int row);
void crystalBurst(Level& lv, int col, int row);

inline bool insideGrid(int col, int row) {
    return static_cast<unsigned>(col) < GRID_COLS && static_cast<unsigned>(row) < GRID_ROWS;
}
