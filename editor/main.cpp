// gleamdeep-editor [LEVEL]: draws, plays and solves levels. Run it in the
// game folder, like the game.
#include <cstdio>
#include <string>

#include <SDL/SDL.h>

#include "core/clock.h"
#include "editor/app.h"
#include "frontend/boot.h"
#include "frontend/pace.h"

int main(int argc, char** argv) {
    setTickSource(SDL_GetTicks);
    setSleepFunction(SDL_Delay);
    catchStopSignals();
    std::string path = argc > 1 ? argv[1] : "";
    EditorApp app;
    if (app.start(path) != 0) return 1;
    // Paced as the game's frames: at most 60 a second, in play by its steps.
    while (!app.quitting()) {
        uint32_t start = currentTicks();
        app.frame();
        if (!app.quitting()) sleepRestOfFrame(start);
    }
    app.shutDown();
    return 0;
}
