// A real frame including its transfer to an X server, against a floor that
// moves the same bytes.
//
// The frame: the game's draw (bench/scene.h) and presentScreen into SDL's
// X11 window, which sends the changed rows with MIT-SHM and waits for the
// server (XSync). The floor, timed in the same repetition: the same clear
// and tile copies, a memcpy of the changed window rows into a shared-memory
// image and an XShmPutImage of that area plus XSync on a connection of our
// own. Args: picture depth, scale, tile rows that change per frame (15: all,
// 2: a band, as in play). Goal: frame within 2x its floor.
//
// Runs on an Xvfb of its own (large enough for scale 2) when Xvfb is
// installed, else on $DISPLAY; without an X server every case is skipped.
// Before Xlib, whose None macro would clash with our names.
#include "bench/scene.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace {

using bench::Clock;
using bench::msSince;

pid_t xvfbPid = -1;

// Xvfb picks a free display and writes its number to the pipe.
bool startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          "1920x1440x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&xvfbPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        xvfbPid = -1;
        return false;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = -1;
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void stopXvfb() {
    if (xvfbPid <= 0) return;
    kill(xvfbPid, SIGTERM);
    waitpid(xvfbPid, nullptr, 0);
}

bool displayAnswers() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

// The floor's side of the X server: a pixmap of the window's size and a
// shared-memory image to send from, as SDL sends its window.
struct FloorTarget {
    Display* display = nullptr;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm = {};
    int w = 0, h = 0;

    bool open(int width, int height) {
        close();
        display = XOpenDisplay(nullptr);
        if (!display || !XShmQueryExtension(display)) return false;
        int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        int depth = DefaultDepth(display, screen);
        image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shm, unsigned(width),
                                unsigned(height));
        if (!image) return false;
        shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        if (shm.shmid < 0) return false;
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        if (shm.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &shm)) return false;
        XSync(display, False);
        shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        pixmap = XCreatePixmap(display, RootWindow(display, screen), unsigned(width), unsigned(height),
                               unsigned(depth));
        gc = XCreateGC(display, pixmap, 0, nullptr);
        w = width;
        h = height;
        return true;
    }

    // What SDL does for one changed band: put it, then wait for the server.
    void put(int rows) {
        XShmPutImage(display, pixmap, gc, image, 0, 0, 0, 0, unsigned(w), unsigned(rows), False);
        XSync(display, False);
    }

    void close() {
        if (!display) return;
        if (image) {
            XShmDetach(display, &shm);
            XSync(display, False);
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        if (gc) XFreeGC(display, gc);
        if (pixmap) XFreePixmap(display, pixmap);
        XCloseDisplay(display);
        *this = FloorTarget();
    }
};

bool haveX = false;
bench::Scene scene;
FloorTarget target;

void BM_FrameToX(benchmark::State& state) {
    if (!haveX) {
        state.SkipWithError("no X server (install Xvfb or set DISPLAY)");
        return;
    }
    const int depth = static_cast<int>(state.range(0)), scale = static_cast<int>(state.range(1));
    const int changing = static_cast<int>(state.range(2));
    if (!scene.setUp(depth, scale)) {
        state.SkipWithError("the desktop is too small for this scale");
        return;
    }
    const SDL_Surface* win = windowSurface();
    if ((target.w != win->w || target.h != win->h) && !target.open(win->w, win->h)) {
        state.SkipWithError("no MIT-SHM image on this X server");
        return;
    }
    double frameMs = 0, floorMs = 0;
    int frame = 0;
    // The first present sends the whole window; the loop measures steady frames.
    scene.drawFrame(frame++, changing);
    presentScreen();
    for (auto _ : state) {
        auto t0 = Clock::now();
        scene.drawFrame(frame++, changing);
        presentScreen();
        frameMs += msSince(t0);
        t0 = Clock::now();
        int rows = scene.floorFrame(changing, reinterpret_cast<uint8_t*>(target.image->data));
        target.put(rows);
        floorMs += msSince(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = frameMs / floorMs;
}
BENCHMARK(BM_FrameToX)
    ->ArgNames({"depth", "scale", "rows"})
    ->Args({16, 1, 15})
    ->Args({16, 1, 2})
    ->Args({16, 2, 15})
    ->Args({16, 2, 2})
    ->Args({32, 1, 15})
    ->Args({32, 2, 15})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    haveX = startXvfb() || displayAnswers();
    if (haveX) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        haveX = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    target.close();
    if (haveX) SDL_Quit();
    stopXvfb();
    return 0;
}
