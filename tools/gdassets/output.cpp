// Writes the picture part of the generated tree.
#include <cstdio>
#include <thread>

#include "tools/gdassets/sheet.h"

// Opened in binary mode, so line ends are written as given. The result of fclose counts too,
// because buffered data may fail to reach the disk only then.
bool writeText(const std::string& path, const std::string& text) {
    makeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("gdassets: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

int writePictures(const std::string& outDir) {
    const std::vector<CellGroup>& groups = cellGroups();
    std::vector<Image> strips(groups.size());
    // Groups are independent; drawing them on a few threads keeps staging fast
    // and the result is the same whatever the order.
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; t++)
        pool.emplace_back([&, t] {
            for (size_t i = t; i < groups.size(); i += n) strips[i] = renderGroup(groups[i]);
        });
    std::vector<Image> fonts(3);
    std::thread fontThread([&] {
        for (int i = 0; i < 3; i++) fonts[i] = renderFont(i + 1);
    });
    for (std::thread& th : pool) th.join();
    fontThread.join();

    bool ok = true;
    Image dummy(1, 1);
    ok &= writeBmp(outDir + "/data/gfx/none.bmp", dummy);
    for (size_t i = 0; i < groups.size(); i++)
        ok &= writeBmp(outDir + "/data/gfx/" + groups[i].file, strips[i]);
    ok &= writeText(outDir + "/data/cells.txt", cellSheetText());
    const char* fontNames[3] = {"font.bmp", "font2.bmp", "font3.bmp"};
    for (int i = 0; i < 3; i++) {
        if (fonts[i].w == 0) {
            ok = false;
            continue;
        }
        ok &= writeBmp(outDir + "/data/font/" + fontNames[i], fonts[i]);
    }
    ok &= writeBmp(outDir + "/gd_icon.bmp", drawIcon());
    return ok ? 0 : 1;
}
