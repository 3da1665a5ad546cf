// The game's start in the browser. The page (gleamdeep-page.js) has the
// player's files from IndexedDB ready in /persist; they go over the shipped
// ones in /game before the game reads anything, and each file the game puts
// in place afterwards goes back to IndexedDB at once.
#include <SDL/SDL.h>
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "app/app.h"
#include "play/playhistory.h"
#include "core/clock.h"
#include "pack/vfile.h"

static void webSleep(uint32_t ms) { emscripten_sleep(ms); }

static void keepFile(const char* path) {
    EM_ASM({ Module.gdKeep(UTF8ToString($0)); }, path);
}

// The page's test hook feeds a key script in step with the game (see playhistory.h).
extern "C" EMSCRIPTEN_KEEPALIVE int gdFeedKeys(const char* script) { return feedStepKeys(script) ? 1 : 0; }

int main(int, char**) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    EM_ASM({ Module.gdRestore(); });
    while (!EM_ASM_INT({ return Module.gdRestored ? 1 : 0; })) emscripten_sleep(10);
    if (chdir("/game") != 0) {
        std::printf("The game folder is missing\n");
        return 1;
    }
    setCommitObserver(keepFile);
    setTickSource(SDL_GetTicks);
    setSleepFunction(webSleep);
    if (startUp() != 0) return 1;
    runMainLoop();
    int rc = shutDown();
    EM_ASM({ Module.gdQuit(); });
    return rc;
}
