// Linked into every test program: run headless whatever the shell has set up,
// before any test (or static initialiser of SDL/OpenAL users) looks.
#include <cstdlib>

__attribute__((constructor)) static void headlessTestEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
}
