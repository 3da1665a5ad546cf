// The desktop icons: the game's crystal on its night-blue tile, drawn afresh
// at every size the menus of a desktop ask for (not scaled from 32 px).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/gdassets/art.h"

namespace {

// The supersampled pixels of a canvas as an image of their own, so a 40 px
// drawing can be taken at any resolution.
Image fineImage(const Canvas& c) {
    Image img(c.w * c.ss, c.h * c.ss);
    img.px = c.px;
    return img;
}

Image desktopIcon(int size) {
    float s = size / 32.f;
    Canvas c(size, size, 4);
    c.fill(roundRect(0, 0, size, size, 6 * s), [s](float x, float y) {
        float d = std::sqrt((x - 16 * s) * (x - 16 * s) + (y - 14 * s) * (y - 14 * s)) / (22 * s);
        return mix(rgb(40, 60, 110), rgb(8, 10, 20), d);
    });
    // The crystal takes 30/32 of the tile, as on the window icon.
    int inner = size * 30 / 32;
    int ss = std::max(1, (2 * inner + 39) / 40);
    Canvas g(40, 40, ss);
    drawObject(72, g);
    c.drawImage(fineImage(g).resized(inner, inner), (size - inner) / 2.f, (size - inner) / 2.f);
    return c.resolve();
}

}  // namespace

int writeDesktopIcons(const std::string& outDir) {
    bool ok = true;
    for (int size : {32, 48, 64, 128, 256}) {
        std::string dir = outDir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/";
        makeDirs(dir);
        ok &= writePng(dir + "gleamdeep.png", desktopIcon(size));
    }
    if (!ok) std::printf("gdassets: cannot write the desktop icons in %s\n", outDir.c_str());
    return ok ? 0 : 1;
}
