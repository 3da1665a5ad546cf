// Where a player's file really lives. The game names its files relative to
// the game folder ("game.cfg", "data/save.dat"); an installed game keeps some
// of them in the XDG folders instead, and the launcher says where in the map
// file PLAYER_PLACES_PATH. The file layer looks every plain path up here, so
// the game never sees the difference.
#pragma once
#include <string>

// The map file, in the game folder.
extern const char* const PLAYER_PLACES_PATH;

// Reads the map from `mapPath` (replacing any map read before). Each line is
// a player file's name, one space and the absolute path it lives at; blank
// lines and lines starting with '#' are skipped. A line naming a file that is
// not a player's, or a place that is not absolute, is skipped with a message.
// A missing map file means no map. Returns the number of entries kept.
int loadPlayerPlaces(const char* mapPath);
// Forgets the map; the next look-up reads PLAYER_PLACES_PATH again.
void resetPlayerPlaces();

// The path the file layer opens for `path`: its place from the map, or
// `path` itself. The map is read from PLAYER_PLACES_PATH on first use.
std::string playerPlace(const char* path);
