// gleamdeep-editor [LEVEL]: draws, plays and solves levels. Run it in the
// game folder, like the game.
#include <cstdio>
#include <string>

#include <SDL/SDL.h>

#include "app/app.h"
#include "core/clock.h"
#include "editor/app.h"

int main(int argc, char** argv) {
    setTickSource(SDL_GetTicks);
    catchStopSignals();
    std::string path = argc > 1 ? argv[1] : "";
    EditorApp app;
    if (app.start(path) != 0) return 1;
    while (!app.quitting()) {
        app.frame();
        // The editor needs no more than a display's rate.
        SDL_Delay(10);
    }
    app.shutDown();
    return 0;
}
