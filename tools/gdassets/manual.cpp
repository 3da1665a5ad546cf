// doc/rules.html, the players' manual, with its pictures cut from the same
// Cells the game draws.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gdassets/sheet.h"

namespace {
struct Entry {
    int cell;
    const char* name;
    const char* keys;  // level characters, for level authors
    const char* text;
};

const Entry OBJECTS[] = {
    {72, "Crystals", "0 1 2 Z Y", "Walk into a crystal to collect it. Crystals fall and roll off round things, just like rocks, and a falling crystal is just as deadly."},
    {73, "Soil", "- V W a b c", "Dig through it by walking into it. Soil holds up everything above it."},
    {1, "Walls", "+ e&ndash;l q v&ndash;y 5&ndash;8", "Solid rock, brickwork or basalt. They never move."},
    {3, "Hard walls", "X A", "Like walls, but even a crystal burst leaves them alone. Only an explosion breaks them."},
    {68, "Rock", "*", "Falls when nothing holds it, rolls off other rocks and crystals. Push it sideways when the cell behind it is free. A rock that lands on you is the end."},
    {28, "Roller", "N", "A stone wheel. Push it once and it rolls on until something stops it, breaking brittle walls and anyone in its way."},
    {74, "Crate", "J", "Push it in any direction. It lands gently: brittle walls and crystal seeds stay as they are under it."},
    {66, "Brittle wall", "B", "Cracked sandstone. Breaks when something heavy lands on it, when a roller hits it, or in an explosion."},
    {69, "Crystal seed", "E", "A geode. Drop something on it (or blow it up) and a new crystal grows in its place."},
    {79, "Glass block", "O", "Heavy and flat: nothing rolls off it. Bump into it and it shatters."},
    {84, "Powder keg", "T", "Explodes a quarter of a second after something lands on it or an explosion reaches it, and takes its four neighbours with it. Kegs set each other off."},
    {82, "Acid tank", "@ R", "Heavy and flat. When it comes to rest next to a chalk block, both dissolve."},
    {83, "Chalk block", "#", "Solid, until an acid tank lands or slides beside it."},
    {67, "Ice slab", "C", "Whatever slides onto it keeps sliding the same way while the way is free."},
    {80, "Teleporter", "P", "Something that lands or slides onto the pad vanishes and appears at the pad's target, hangs there a moment, then falls."},
    {214, "Piston", "%", "Lifts whatever comes to rest on it by one cell, and sinks back when the load is gone."},
    {210, "Gravity switch", "&amp;", "Bump into it: half a second later the whole level turns upside down. You and the monsters stay where you are."},
};

const Entry MONSTERS[] = {
    {150, "Rock-beetle", "n", "Crawls along the walls. Crushed, it takes the brittle walls around it along."},
    {156, "Ruby jelly", "o", "Crawls along the walls. Crushed, it leaves its ruby behind."},
    {162, "Crystal urchin", "p", "Crawls along the walls. Crushed, it bursts and turns the cells around it into crystals."},
    {168, "Wisp", "m", "Crawls along the walls. Crushed, it simply fades away."},
};

std::string imgName(int cell) {
    char b[32];
    std::snprintf(b, sizeof b, "img/cell%03d.png", cell);
    return b;
}

void rows(std::string& h, const Entry* e, size_t n) {
    h += "<table>\n";
    for (size_t i = 0; i < n; i++) {
        h += "<tr><td class=pic><img src=\"" + imgName(e[i].cell) + "\" alt=\"\"></td><td><b>";
        h += e[i].name;
        h += "</b> <span class=key>";
        h += e[i].keys;
        h += "</span><br>";
        h += e[i].text;
        h += "</td></tr>\n";
    }
    h += "</table>\n";
}

const char* HEAD = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Gleamdeep - how to play</title>
<style>
body{background:#0b0c14;color:#e8e2d4;font:16px/1.5 sans-serif;max-width:820px;margin:2em auto;padding:0 1em}
h1,h2{color:#ffc860} h1 img{max-width:100%} a{color:#8fd0ff}
table{border-collapse:collapse;width:100%} td{padding:6px 10px;vertical-align:middle;border-bottom:1px solid #262838}
td.pic{width:96px;text-align:center;background:#000} td.pic img{image-rendering:pixelated;width:80px}
.key{color:#8a8fa8;font-family:monospace;font-size:13px} kbd{background:#262838;border-radius:3px;padding:1px 6px}
</style></head><body>
)";
}  // namespace

int writeManual(const std::string& outDir) {
    std::vector<int> cells = {202, 301, 321, 75, 72, 77};
    for (const Entry& e : OBJECTS) cells.push_back(e.cell);
    for (const Entry& e : MONSTERS) cells.push_back(e.cell);
    bool ok = true;
    for (int c : cells) {
        Image img = renderCell(c);
        if (img.h == 80) {  // pistons: only their own cell and the plate
            Image cut(40, 48);
            for (int y = 0; y < 48; y++)
                for (int x = 0; x < 40; x++) cut.at(x, y) = img.at(x, y + 32);
            img = cut;
        }
        ok &= writePng(outDir + "/doc/" + imgName(c), img);
    }

    std::string h = HEAD;
    h += "<h1><img src=\"" + imgName(202) + "\" alt=\"Gleamdeep\"></h1>\n";
    h += R"(<h2>The goal</h2>
<p>Deep under the hills the caves glitter with crystals. Guide your prospector
<img src=")" + imgName(301) + R"(" alt="" width=40> or <img src=")" + imgName(321) +
         R"(" alt="" width=40> through each cave and collect as many crystals as the
cave asks for. The row of crystals at the bottom of the screen shows how many are still
needed <img src=")" + imgName(72) + R"(" alt="" width=24> and how many you have
<img src=")" + imgName(77) + R"(" alt="" width=24>. As soon as you have enough, the next
cave of the scenario opens.</p>
<p>Watch out: falling rocks and crystals, rollers and the monsters of the deep are
deadly <img src=")" + imgName(75) + R"(" alt="" width=40>. When you are caught you may try the cave again,
load your quick save or go back to the main menu.</p>
<h2>Controls</h2>
<table>
<tr><td><kbd>&larr;</kbd> <kbd>&uarr;</kbd> <kbd>&rarr;</kbd> <kbd>&darr;</kbd></td><td>walk, dig, push, collect; move through the menus</td></tr>
<tr><td><kbd>Enter</kbd> / mouse click</td><td>choose a menu entry</td></tr>
<tr><td><kbd>Esc</kbd></td><td>the game menu (resume, load, save, restart, main menu); back in menus</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>S</kbd> / <kbd>Ctrl</kbd>+<kbd>L</kbd></td><td>quick save / load the quick save</td></tr>
<tr><td><kbd>Backspace</kbd> (hold)</td><td>rewind: the cave runs back through what happened, move by move; let go to play on from there</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>Enter</kbd></td><td>window or full screen</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>+</kbd> / <kbd>Alt</kbd>+<kbd>-</kbd></td><td>a larger or smaller window</td></tr>
<tr><td><kbd>F10</kbd></td><td>quit</td></tr>
</table>
<p>Rewind skips the time you spent standing and thinking: it goes back through the changes
- moves, falls, deaths - and undoes a death as well as a crystal taken.</p>
<p>Walk against a rock, a roller, a powder keg, a glass block or an acid tank to push it sideways
(the cell behind it must be free); crates can be pushed in every direction. Bumping into
something that will not move is a harmless poke - unless it is a glass block or a gravity
switch.</p>
<h2>What you will find</h2>
<p>Grey letters are the level-file characters, for those who build their own caves.</p>
)";
    rows(h, OBJECTS, sizeof OBJECTS / sizeof OBJECTS[0]);
    h += R"(<h2>Monsters</h2>
<p>Monsters keep a wall on their right and never stop. They do not hunt you, but touching
one is fatal. They also hold up whatever falls onto them - until it lands: drop a rock or
a crystal on a monster to crush it. What is left depends on the monster.</p>
)";
    rows(h, MONSTERS, sizeof MONSTERS / sizeof MONSTERS[0]);
    h += R"(<h2>Scenarios and progress</h2>
<p>Choose one of seven scenarios: easy, medium, hard, three further packs and your own caves. In the level
list a tick marks each cave you have finished, a star the next one to play and a grey stone
the others; you may start any cave of the list. Finished caves stay marked the next time you
play, because the game writes your progress back into the scenario's list. The list says
which level of how many is highlighted (LEVEL 1 OF 12), and each finished cave shows your
best result: the fewest steps (cells walked) and the shortest time.</p>
<h2>Show solution</h2>
<p>When a cave has a stored solution - every cave that comes with the game, and your own caves
once the editor has solved them - the game menu (<kbd>Esc</kbd>) offers SHOW SOLUTION: the
cave starts again and plays itself to the end. Any key stops it, and the cave starts again for
you; a solution shown never counts as yours.</p>
<h2>Your own caves</h2>
<p>Start <code>gleamdeep-editor</code> beside the game to build caves of your own: paint with
the mouse from a palette of every kind, play the cave at once with <kbd>F5</kbd> and ask with
<kbd>F6</kbd> whether it can be finished; the editor searches and shows you the way. Every cave
you save appears in the seventh scenario, MY LEVELS, with its progress kept like the others.
<kbd>F1</kbd> in the editor lists every key.</p>
<h2>Saving</h2>
<p>Press <kbd>Ctrl</kbd>+<kbd>S</kbd> (or choose SAVE in the game menu) to keep the cave
exactly as it is, monsters and all; <kbd>Ctrl</kbd>+<kbd>L</kbd> or LOAD brings it back.
There is one quick save; saving again replaces it. A restored cave looks as it did, its
decorations and its music included.</p>
<h2>Options</h2>
<p>In OPTIONS choose the man or the woman, music on or off, window or full screen, the
effects and music volumes (left and right, 0 to 10) and the scaling. The game draws an
800&times;600 picture and shows it as large as your screen allows: full screen fills the
height of the screen (a 1920&times;1080 screen shows it at 1440&times;1080, black bars at the
sides), and the window starts at the largest size, in quarter steps, that fits in nine tenths
of the screen; <kbd>Alt</kbd>+<kbd>+</kbd> and <kbd>Alt</kbd>+<kbd>-</kbd> change it. The
picture stays sharp at every size; SCALE: WHOLE keeps to whole-number sizes for perfect
pixels.</p>
</body></html>
)";
    ok &= writeText(outDir + "/doc/rules.html", h);
    return ok ? 0 : 1;
}
