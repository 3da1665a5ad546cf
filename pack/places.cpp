#include "pack/places.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "pack/playerfiles.h"
#include "pack/vfile.h"

const char* const PLAYER_PLACES_PATH = "gleamdeep.places";

namespace {

std::mutex placesLock;
bool placesRead = false;
std::map<std::string, std::string> places;

// The game's own spelling of a name: no leading "./", forward slashes.
std::string canonical(const char* path) {
    while (path[0] == '.' && (path[1] == '/' || path[1] == '\\')) path += 2;
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

int readPlaces(const char* mapPath) {
    places.clear();
    placesRead = true;
    FILE* f = openRegularFile(mapPath, "r");
    if (!f) return 0;
    char line[8192];
    int number = 0;
    while (std::fgets(line, sizeof line, f)) {
        number++;
        size_t len = std::strlen(line);
        if (len && line[len - 1] != '\n' && !std::feof(f)) {
            std::printf("%s line %d is too long; it is skipped\n", mapPath, number);
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        while (len && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = 0;
        if (!len || line[0] == '#') continue;
        char* space = std::strchr(line, ' ');
        if (!space) {
            std::printf("%s line %d has no place; it is skipped\n", mapPath, number);
            continue;
        }
        *space = 0;
        const char* place = space + 1;
        // Only the player's own files move, and only to a full path: the map
        // can never redirect the game's data or depend on the folder.
        if (!isPlayerFile(line) || place[0] != '/') {
            std::printf("%s line %d cannot place %s at %s; it is skipped\n", mapPath, number, line, place);
            continue;
        }
        places[canonical(line)] = place;
    }
    std::fclose(f);
    return int(places.size());
}

}  // namespace

int loadPlayerPlaces(const char* mapPath) {
    std::lock_guard<std::mutex> g(placesLock);
    return readPlaces(mapPath);
}

void resetPlayerPlaces() {
    std::lock_guard<std::mutex> g(placesLock);
    places.clear();
    placesRead = false;
}

std::string playerPlace(const char* path) {
    std::lock_guard<std::mutex> g(placesLock);
    if (!placesRead) readPlaces(PLAYER_PLACES_PATH);
    if (!places.empty()) {
        auto it = places.find(canonical(path));
        if (it != places.end()) return it->second;
    }
    return path;
}
