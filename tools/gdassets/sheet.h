// The cell sheet and the generated trees: pictures, fonts, gallery, manual.
#pragma once
#include <string>

#include "tools/gdassets/art.h"

Image renderGroup(const CellGroup& g);
std::string cellSheetText();

// Font pictures 1..3 (512×512). Returns an empty image if FreeType fails.
Image renderFont(int font);

// Writes data/cells.txt, data/gfx/*.bmp, the fonts and gd_icon.bmp.
int writePictures(const std::string& outDir);
// Writes doc/rules.html and the pictures in doc/img/.
int writeManual(const std::string& outDir);
// The contact sheet: every Cell with its number, and the fonts.
int writeGallery(const std::string& path);
bool writeText(const std::string& path, const std::string& text);
