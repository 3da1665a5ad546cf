/* The browser's video and event driver for SDL 1.2: the screen is a 32-bit
 * buffer in the module's memory that each update copies into the page's
 * canvas; keys and mouse come from the page's own handlers (gleamdeep.js),
 * which queue them in Module.gdInput as [kind, a, b, c]. */
#include "SDL_config.h"

#include <emscripten.h>

#include "SDL_video.h"
#include "SDL_mouse.h"
#include "SDL_sysvideo.h"
#include "SDL_pixels_c.h"
#include "SDL_events_c.h"

#undef _THIS
#define _THIS SDL_VideoDevice *this

struct SDL_PrivateVideoData {
    Uint32 *buffer;
    int w, h;
};

/* Red in the lowest byte: the canvas's RGBA byte order on a little-endian
 * machine, so a frame is copied as it is. */
#define WEB_RMASK 0x000000FF
#define WEB_GMASK 0x0000FF00
#define WEB_BMASK 0x00FF0000

static int WEB_VideoInit(_THIS, SDL_PixelFormat *vformat)
{
    vformat->BitsPerPixel = 32;
    vformat->BytesPerPixel = 4;
    vformat->Rmask = WEB_RMASK;
    vformat->Gmask = WEB_GMASK;
    vformat->Bmask = WEB_BMASK;
    this->info.current_w = 800;
    this->info.current_h = 600;
    return 0;
}

static SDL_Rect **WEB_ListModes(_THIS, SDL_PixelFormat *format, Uint32 flags)
{
    return (SDL_Rect **)-1;
}

static SDL_Surface *WEB_SetVideoMode(_THIS, SDL_Surface *current, int width, int height, int bpp,
                                     Uint32 flags)
{
    Uint32 *buffer = SDL_calloc((size_t)width * height, 4);
    if (!buffer) {
        SDL_SetError("Couldn't allocate buffer for requested mode");
        return NULL;
    }
    if (!SDL_ReallocFormat(current, 32, WEB_RMASK, WEB_GMASK, WEB_BMASK, 0)) {
        SDL_free(buffer);
        return NULL;
    }
    SDL_free(this->hidden->buffer);
    this->hidden->buffer = buffer;
    this->hidden->w = current->w = width;
    this->hidden->h = current->h = height;
    /* The game's full screen option is the browser's full screen; the page
     * asks for it while the key or click that chose it still counts. */
    current->flags = flags & SDL_FULLSCREEN;
    EM_ASM({ if (Module.gdFullScreen) Module.gdFullScreen($0); }, (flags & SDL_FULLSCREEN) ? 1 : 0);
    current->pitch = width * 4;
    current->pixels = buffer;
    EM_ASM({ if (Module.gdSetSize) Module.gdSetSize($0, $1); }, width, height);
    return current;
}

static int WEB_AllocHWSurface(_THIS, SDL_Surface *surface) { return -1; }
static void WEB_FreeHWSurface(_THIS, SDL_Surface *surface) {}
static int WEB_LockHWSurface(_THIS, SDL_Surface *surface) { return 0; }
static void WEB_UnlockHWSurface(_THIS, SDL_Surface *surface) {}
static int WEB_SetColors(_THIS, int first, int n, SDL_Color *colors) { return 1; }

static void WEB_UpdateRects(_THIS, int numrects, SDL_Rect *rects)
{
    struct SDL_PrivateVideoData *v = this->hidden;
    int i, x, y;
    if (!v->buffer) return;
    /* Blits leave the unused byte as they please; the canvas reads it as alpha. */
    for (i = 0; i < numrects; ++i) {
        for (y = rects[i].y; y < rects[i].y + rects[i].h && y < v->h; ++y) {
            Uint32 *row = v->buffer + (size_t)y * v->w;
            for (x = rects[i].x; x < rects[i].x + rects[i].w && x < v->w; ++x) row[x] |= 0xFF000000u;
        }
    }
    EM_ASM({ if (Module.gdPresent) Module.gdPresent($0, $1, $2); }, v->buffer, v->w, v->h);
}

static void WEB_SetCaption(_THIS, const char *title, const char *icon) {}

static void WEB_VideoQuit(_THIS)
{
    SDL_free(this->hidden->buffer);
    this->hidden->buffer = NULL;
    if (this->screen) this->screen->pixels = NULL;
}

static void WEB_InitOSKeymap(_THIS) {}

/* Drains the page's queue: kind 1 a key (down, SDL key, unicode), 2 the
 * mouse moved (x, y in screen pixels), 3 a button (down, button, x, y). */
static void WEB_PumpEvents(_THIS)
{
    int ev[5];
    while (EM_ASM_INT({
        var q = Module.gdInput;
        if (!q || !q.length) return 0;
        var e = q.shift();
        for (var i = 0; i < 5; i++) HEAP32[($0 >> 2) + i] = e[i] | 0;
        return 1;
    }, ev)) {
        if (ev[0] == 1) {
            SDL_keysym k;
            SDL_memset(&k, 0, sizeof k);
            k.sym = (SDLKey)ev[2];
            k.unicode = (Uint16)ev[3];
            k.mod = SDL_GetModState();
            SDL_PrivateKeyboard(ev[1] ? SDL_PRESSED : SDL_RELEASED, &k);
        } else if (ev[0] == 2) {
            SDL_PrivateMouseMotion(0, 0, (Sint16)ev[1], (Sint16)ev[2]);
        } else if (ev[0] == 3) {
            SDL_PrivateMouseMotion(0, 0, (Sint16)ev[3], (Sint16)ev[4]);
            SDL_PrivateMouseButton(ev[1] ? SDL_PRESSED : SDL_RELEASED, (Uint8)ev[2], 0, 0);
        }
    }
}

static int WEB_Available(void) { return 1; }

static void WEB_DeleteDevice(SDL_VideoDevice *device)
{
    SDL_free(device->hidden);
    SDL_free(device);
}

static SDL_VideoDevice *WEB_CreateDevice(int devindex)
{
    SDL_VideoDevice *device = SDL_calloc(1, sizeof(SDL_VideoDevice));
    if (device) device->hidden = SDL_calloc(1, sizeof(struct SDL_PrivateVideoData));
    if (!device || !device->hidden) {
        SDL_OutOfMemory();
        SDL_free(device);
        return NULL;
    }
    device->VideoInit = WEB_VideoInit;
    device->ListModes = WEB_ListModes;
    device->SetVideoMode = WEB_SetVideoMode;
    device->SetColors = WEB_SetColors;
    device->UpdateRects = WEB_UpdateRects;
    device->VideoQuit = WEB_VideoQuit;
    device->AllocHWSurface = WEB_AllocHWSurface;
    device->LockHWSurface = WEB_LockHWSurface;
    device->UnlockHWSurface = WEB_UnlockHWSurface;
    device->FreeHWSurface = WEB_FreeHWSurface;
    device->SetCaption = WEB_SetCaption;
    device->InitOSKeymap = WEB_InitOSKeymap;
    device->PumpEvents = WEB_PumpEvents;
    device->free = WEB_DeleteDevice;
    return device;
}

VideoBootStrap DUMMY_bootstrap = {"gdweb", "Gleamdeep browser canvas", WEB_Available, WEB_CreateDevice};

/* SDL's window caption also names its audio stream; there is none here. */
void SDL_Audio_SetCaption(const char *caption) {}
