#include "app/intro.h"

#include <SDL/SDL.h>

#include <cstring>

#include "core/clock.h"
#include "core/language.h"
#include "core/keys.h"
#include "core/sounds.h"
#include "app/app.h"
#include "frontend/pace.h"
#include "frontend/input.h"
#include "audio/sound.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/video.h"

constexpr int LOGO_CELL = 205;
constexpr int TITLE_CELL = 340;

// Rises to 220 at 1100 ms, holds until 2200, then falls: at 3400 ms, (4400 - 3400) / 10 gives 100.
// Later than 4400 it would turn negative, so introStep stops asking.
int introOpacity(int32_t t) {
    int a = t < 2200 ? t / 5 : (4400 - t) / 10;
    return a > 220 ? 220 : a;
}

IntroFrame introStep(IntroState& s, int32_t t) {
    IntroFrame f;
    int sound = 0;
    // Stage 0 runs on into stage 1 within the same call, so the first frame already shows the
    // logo.
    if (s.stage == 0) {
        f.sounds[sound++] = SoundId::IntroStart;
        s.stage = 1;
    }
    if (s.stage == 1) {
        if (t < 4400) f.opacity = introOpacity(t);
        f.logo = true;
        f.presents = t > 2200 && t < 4500;
        if (t > 5000) {
            s.stage = 2;
            f.sounds[sound++] = SoundId::IntroTitle;
        }
    } else if (s.stage == 2) {
        f.title = true;
        if (t > 10000) s.stage = 10;
    } else {
        s.done = 1;
    }
    return f;
}

static void setLogoOpacity(int a) {
    // Bitmap index 0 is no bitmap for a Cell; its surface belongs to others.
    if (cellTable[LOGO_CELL].bitmap <= 0) return;
    SDL_Surface* logo = bitmapSurface(cellTable[LOGO_CELL].bitmap);
    if (logo) SDL_SetAlpha(logo, SDL_SRCALPHA, static_cast<Uint8>(a < 0 ? 0 : a));
}

void playIntro() {
    advanceGameClock();
    int32_t start = gameClock;
    IntroState s;
    for (;;) {
        const uint32_t frameStart = currentTicks();
        clearScreen();
        IntroFrame f = introStep(s, gameClock - start);
        for (int sample : f.sounds)
            if (sample >= 0) playSound(sample);
        if (f.opacity >= 0) setLogoOpacity(f.opacity);
        if (f.logo) drawCell(cellTable[LOGO_CELL], 255, 230, -1);
        if (f.presents)
            drawText(394 - 8 * static_cast<int>(std::strlen(tr("PRESENTS"))), 350, "%s", tr("PRESENTS"));
        if (f.title) drawCell(cellTable[TITLE_CELL], 0, 0, -1);
        advanceGameClock();
        presentScreen();
        pollInput();
        if (keyState[KEY_ESCAPE] || keyState[KEY_SPACE] || keyState[KEY_F10]) break;
        if (s.done) break;
        sleepRestOfFrame(frameStart);
    }
    drawCell(cellTable[TITLE_CELL], 0, 0, -1);
}
