#include <SDL/SDL.h>

#include <cstdio>

#include "app/app.h"
#include "frontend/boot.h"
#include "core/clock.h"

int main(int, char**) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    setTickSource(SDL_GetTicks);
    setSleepFunction(SDL_Delay);
    catchStopSignals();
    if (startUp() != 0) return -1;
    runMainLoop();
    return shutDown();
}
