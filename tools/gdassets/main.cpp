// gdassets OUTDIR          writes the whole generated data tree into OUTDIR
// gdassets --gallery OUT.bmp   draws every Cell and the fonts on one picture
// gdassets --icons OUTDIR      writes the desktop icons (hicolor theme layout)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "tools/gdassets/music.h"
#include "tools/gdassets/sheet.h"
#include "tools/gdassets/sounds.h"

int writePreview(const std::string& path, const std::vector<int>& list, int scale);

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--preview") == 0) {
        std::vector<int> list;
        for (int i = 3; i < argc; i++) list.push_back(std::atoi(argv[i]));
        return writePreview(argv[2], list, list.size() > 6 ? 2 : 4);
    }
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return writeDesktopIcons(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--gallery") == 0) return writeGallery(argv[2]) == 0 ? 0 : 1;
    if (argc != 2 || argv[1][0] == '-') {
        std::printf("usage: gdassets OUTDIR | gdassets --gallery OUT.bmp | gdassets --icons OUTDIR\n");
        return 2;
    }
    std::string out = argv[1];
    int failures = 0;
    if (writePictures(out) != 0) failures++;
    if (writeManual(out) != 0) failures++;
    if (generateSounds(out) != 0) failures++;
    if (generateMusic(out) != 0) failures++;
    if (failures) std::printf("gdassets: %d part(s) failed\n", failures);
    return failures ? 1 : 0;
}
