// Colour cues seen through the two common red-green deficiencies: each
// crystal kind and each red or green object is drawn on soil, with and
// without its mark, and the pixels are passed through a deuteranopia and a
// protanopia simulation (Machado, Oliveira and Fernandes 2009, severity 1,
// on linear RGB).
//
// Thresholds (with the marks on, in both simulations):
// - against soil: the mark's contrast ratio (WCAG) with the soil's mean
//   colour is at least 4.5:1, the level asked of body text;
// - between kinds: two marks differ by a luminance step of at least 0.5 in
//   at least 15% of the pixels either of them covers (a disc and a square,
//   the closest pair, differ in their four corners).
// The figures without marks are printed too: they are why the marks exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/harness.h"
#include "core/celltable.h"
#include "core/gamestate.h"
#include "gfx/cells.h"
#include "gfx/colourmarks.h"
#include "tests/playthrough/staged_game.h"

namespace {

using namespace staged;

struct Rgb {
    double r, g, b;
};

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

const double DEUTAN[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
const double PROTAN[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};

Rgb simulate(uint32_t px, const double (*m)[3]) {
    const double r = linear(((px >> 16) & 255) / 255.0), g = linear(((px >> 8) & 255) / 255.0),
                 b = linear((px & 255) / 255.0);
    auto clamp = [](double v) { return v < 0 ? 0 : v > 1 ? 1 : v; };
    return {clamp(m[0][0] * r + m[0][1] * g + m[0][2] * b), clamp(m[1][0] * r + m[1][1] * g + m[1][2] * b),
            clamp(m[2][0] * r + m[2][1] * g + m[2][2] * b)};
}

double luminance(const Rgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

constexpr int SOIL = 73;
constexpr int MARK = 3 + 2 * 9;  // the mark's square with its rim

// The simulated luminance of the 40×40 cell at (x, y).
std::vector<double> cellLuminance(int x, int y, const double (*m)[3]) {
    std::vector<double> out;
    for (int j = 0; j < 40; j++)
        for (int i = 0; i < 40; i++) out.push_back(luminance(simulate(harness::pixel(x + i, y + j), m)));
    return out;
}

double mean(const std::vector<double>& v, int size = 40) {
    double s = 0;
    int n = 0;
    for (int j = 0; j < size; j++)
        for (int i = 0; i < size; i++, n++) s += v[j * 40 + i];
    return s / n;
}

TEST(ColourCues, MarksStandOutFromSoilAndFromEachOtherForRedGreenBlindness) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy{"gd_cues"};
    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(copy.dir.c_str()), 0);
    harness::runFrames(1);
    testing::internal::GetCapturedStdout();
    const int cells[] = {70, 71, 72, 88, 89, 84, 82, 83, 156};
    const struct {
        const char* name;
        const double (*m)[3];
    } sims[] = {{"deuteranopia", DEUTAN}, {"protanopia", PROTAN}};
    for (const auto& sim : sims) {
        // Soil alone, then each cell on soil without and with its mark.
        drawCell(cellTable[SOIL], 0, 0, 0);
        const double soil = mean(cellLuminance(0, 0, sim.m));
        std::vector<std::vector<double>> marks;
        std::vector<std::vector<bool>> covers;
        for (int cell : cells) {
            ASSERT_GE(colourMarkShape(cell), 0) << cell;
            drawCell(cellTable[SOIL], 0, 0, 0);
            drawCell(cellTable[cell], 0, 0, 0);
            const std::vector<double> plain = cellLuminance(0, 0, sim.m);
            drawColourMark(cell, 0, 0);
            const std::vector<double> marked = cellLuminance(0, 0, sim.m);
            std::vector<double> square;
            std::vector<bool> covered;
            for (int j = 0; j < MARK; j++)
                for (int i = 0; i < MARK; i++) {
                    square.push_back(marked[j * 40 + i]);
                    covered.push_back(marked[j * 40 + i] != plain[j * 40 + i]);
                }
            marks.push_back(square);
            covers.push_back(covered);
            // The mark is white inside a black rim: one of the two always
            // stands out; the figure is the better of them.
            double white = 0, black = 1;
            for (double l : square) {
                white = std::max(white, l);
                black = std::min(black, l);
            }
            const double best = std::max(contrast(white, soil), contrast(black, soil));
            std::printf("%-12s cell %3d: plain %.2f:1 against soil, mark %.2f:1\n", sim.name, cell,
                        contrast(mean(plain), soil), best);
            EXPECT_GE(best, 4.5) << sim.name << " cell " << cell;
        }
        for (size_t a = 0; a < marks.size(); a++)
            for (size_t b = a + 1; b < marks.size(); b++) {
                int differ = 0, either = 0;
                for (size_t k = 0; k < marks[a].size(); k++) {
                    if (!covers[a][k] && !covers[b][k]) continue;
                    either++;
                    differ += std::fabs(marks[a][k] - marks[b][k]) >= 0.5;
                }
                const double share = either ? double(differ) / either : 0;
                if (a < 5 && b < 5)
                    std::printf("%-12s marks %d and %d differ in %.0f%%\n", sim.name, cells[a], cells[b],
                                100 * share);
                EXPECT_GE(share, 0.15) << sim.name << ": cells " << cells[a] << " and " << cells[b];
            }
    }
    testing::internal::CaptureStdout();
    harness::stop();
    testing::internal::GetCapturedStdout();
}

}  // namespace
