#include "core/controls.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/gamestate.h"
#include "core/keys.h"

uint8_t padHeld[CONTROL_COUNT];
ControlCapture controlCapture;

namespace {

const char* const words[CONTROL_COUNT] = {"UP",      "DOWN",        "LEFT",       "RIGHT",
                                          "MENU",    "QUICK_SAVE",  "QUICK_LOAD", "REWIND",
                                          "RESTART", "FULL_SCREEN", "QUIT"};

const KeyBinding defaults[CONTROL_COUNT] = {
    {KEY_UP, 0},     {KEY_DOWN, 0},         {KEY_LEFT, 0},     {KEY_RIGHT, 0},
    {KEY_ESCAPE, 0}, {KEY_S, MOD_CTRL},     {KEY_L, MOD_CTRL}, {KEY_BACKSPACE, 0},
    {0, 0},          {KEY_RETURN, MOD_ALT}, {KEY_F10, 0},
};

// SDL 1.2's names of the keys that are not one printable character.
struct Named {
    int sym;
    const char* name;
};
const Named named[] = {
    {8, "backspace"},      {9, "tab"},          {12, "clear"},        {13, "return"},
    {19, "pause"},         {27, "escape"},      {32, "space"},        {127, "delete"},
    {266, "[.]"},          {267, "[/]"},        {268, "[*]"},         {269, "[-]"},
    {270, "[+]"},          {271, "enter"},      {272, "equals"},      {273, "up"},
    {274, "down"},         {275, "right"},      {276, "left"},        {277, "insert"},
    {278, "home"},         {279, "end"},        {280, "page up"},     {281, "page down"},
    {300, "numlock"},      {301, "caps lock"},  {302, "scroll lock"}, {303, "right shift"},
    {304, "left shift"},   {305, "right ctrl"}, {306, "left ctrl"},   {307, "right alt"},
    {308, "left alt"},     {309, "right meta"}, {310, "left meta"},   {311, "left super"},
    {312, "right super"},  {313, "alt gr"},     {314, "compose"},     {315, "help"},
    {316, "print screen"}, {317, "sys req"},    {318, "break"},       {319, "menu"},
    {320, "power"},        {321, "euro"},       {322, "undo"},
};

// Printable symbols SDL names by their own character.
bool printable(int sym) { return (sym >= 33 && sym <= 64 && sym != 37) || (sym >= 91 && sym <= 122); }

char names[KEY_COUNT][16];
bool namesReady = false;

void makeNames() {
    if (namesReady) return;
    for (int s = 0; s < KEY_COUNT; s++) {
        if (printable(s)) std::snprintf(names[s], sizeof names[s], "%c", s);
        if (s >= 160 && s <= 255) std::snprintf(names[s], sizeof names[s], "world %d", s - 160);
        if (s >= 256 && s <= 265) std::snprintf(names[s], sizeof names[s], "[%d]", s - 256);
        if (s >= 282 && s <= 296) std::snprintf(names[s], sizeof names[s], "f%d", s - 281);
    }
    for (const Named& n : named) std::snprintf(names[n.sym], sizeof names[n.sym], "%s", n.name);
    namesReady = true;
}

bool modifierHeld(uint8_t mods) {
    if ((mods & MOD_CTRL) && !keyState[KEY_LCTRL]) return false;
    if ((mods & MOD_ALT) && !keyState[KEY_LALT] && !keyState[KEY_RALT]) return false;
    return true;
}

}  // namespace

Controls::Controls() {
    for (int a = 0; a < CONTROL_COUNT; a++) {
        keys[a] = defaults[a];
        padButton[a] = PAD_LAYOUT;
    }
}

const char* controlWord(int action) {
    return action >= 0 && action < CONTROL_COUNT ? words[action] : nullptr;
}

int controlFromWord(const char* word) {
    for (int a = 0; a < CONTROL_COUNT; a++)
        if (std::strcmp(words[a], word) == 0) return a;
    return -1;
}

KeyBinding defaultBinding(int action) {
    return action >= 0 && action < CONTROL_COUNT ? defaults[action] : KeyBinding();
}

const char* keyName(int sym) {
    if (sym <= 0 || sym >= KEY_COUNT) return nullptr;
    makeNames();
    return names[sym][0] ? names[sym] : nullptr;
}

int keyFromName(const char* name) {
    makeNames();
    for (int s = 1; s < KEY_COUNT; s++)
        if (names[s][0] && std::strcmp(names[s], name) == 0) return s;
    return 0;
}

std::string bindingName(const KeyBinding& b) {
    const char* key = keyName(b.sym);
    if (!key) return "none";
    std::string s;
    if (b.mods & MOD_CTRL) s += "ctrl+";
    if (b.mods & MOD_ALT) s += "alt+";
    return s + key;
}

bool parseBinding(const char* text, KeyBinding* out) {
    if (std::strcmp(text, "none") == 0) {
        *out = KeyBinding();
        return true;
    }
    KeyBinding b;
    // "ctrl++" is Ctrl with the plus key: a prefix needs a key after it.
    for (;;) {
        if (std::strncmp(text, "ctrl+", 5) == 0 && text[5]) {
            b.mods |= MOD_CTRL;
            text += 5;
        } else if (std::strncmp(text, "alt+", 4) == 0 && text[4]) {
            b.mods |= MOD_ALT;
            text += 4;
        } else {
            break;
        }
    }
    b.sym = static_cast<int16_t>(keyFromName(text));
    if (!b.sym) return false;
    *out = b;
    return true;
}

std::string bindingLabel(const KeyBinding& b) {
    std::string s = bindingName(b);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool controlHeld(int action) {
    if (action < 0 || action >= CONTROL_COUNT) return false;
    if (padHeld[action]) return true;
    const KeyBinding& b = options.controls.keys[action];
    if (b.sym <= 0 || b.sym >= KEY_COUNT || !keyState[b.sym] || !modifierHeld(b.mods)) return false;
    // A plain letter is not itself while Left Ctrl is held: Ctrl+S saves
    // and does not also walk for a player who put Down on S.
    if (!b.mods && b.sym < 128 && std::isalnum(b.sym) && keyState[KEY_LCTRL]) return false;
    return true;
}

void clearControl(int action) {
    if (action < 0 || action >= CONTROL_COUNT) return;
    padHeld[action] = 0;
    const KeyBinding& b = options.controls.keys[action];
    if (b.sym > 0 && b.sym < KEY_COUNT) keyState[b.sym] = 0;
}

int assignBinding(Controls& c, int action, const KeyBinding& b) {
    if (action < 0 || action >= CONTROL_COUNT) return -1;
    int other = -1;
    for (int a = 0; a < CONTROL_COUNT; a++)
        if (a != action && b.sym && c.keys[a] == b) other = a;
    if (other >= 0) c.keys[other] = c.keys[action];
    c.keys[action] = b;
    return other;
}
