// The generated pictures: every Cell with a fixed role or made by a level
// character has a picture, the animations the transformations time
// themselves by, and the sheet keeps the loader's limits. The generator
// writes the same bytes every run, and its gallery can be drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both paths hang off the build directory fixed at compile time. These tests read the staged tree
// without making it, so it must be built first.
const fs::path TREE = fs::path(GD_BINARY_DIR) / "stage_tree";
const fs::path TOOL = fs::path(GD_BINARY_DIR) / "tools" / "gdassets" / "gdassets";

struct Bmp {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // top-down, 3 bytes a pixel
    // True for pure magenta (255, 0, 255), the colour these tests count as "nothing drawn". x and
    // y are not range-checked, so callers must stay inside w and h.
    bool key(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
};

bool readBmp(const fs::path& path, Bmp& b) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto u32 = [&](size_t o) {
        return uint32_t(d[o]) | d[o + 1] << 8 | d[o + 2] << 16 | uint32_t(d[o + 3]) << 24;
    };
    if (d[28] != 24) return false;
    b.w = int(u32(18));
    b.h = int(u32(22));
    size_t stride = (size_t(b.w) * 3 + 3) & ~size_t(3), off = u32(10);
    if (b.w <= 0 || b.h <= 0 || off + stride * b.h > d.size()) return false;
    b.rgb.resize(size_t(b.w) * b.h * 3);
    for (int y = 0; y < b.h; y++)
        for (int x = 0; x < b.w; x++)
            for (int k = 0; k < 3; k++)
                b.rgb[(size_t(y) * b.w + x) * 3 + k] = d[off + stride * (b.h - 1 - y) + x * 3 + 2 - k];
    return true;
}

struct Cell {
    int bitmap = 0, x = 0, y = 0, w = 0, h = 0;
    // Cell numbers in playing order, empty for a still picture. A picture line sets only the
    // bitmap and rectangle, so frames survive whichever of the two lines comes first.
    std::vector<int> frames;
    int delay = 100;
};

// Reads the sheet as the game does: sheet lines cut bitmaps into tiles,
// ANIMATION gives consecutive frames, ANIM lists them.
struct Sheet {
    std::map<int, Cell> cells;
    std::vector<std::string> bitmaps;
    std::map<std::string, Bmp> images;
    // Broken limits are collected here instead of stopping the load, so one run can report them
    // all.
    std::vector<std::string> problems;

    bool load(const fs::path& root) {
        std::ifstream in(root / "data/cells.txt");
        if (!in) return false;
        std::string line;
        int pendingFrames = 0, animCell = -1;
        while (std::getline(in, line)) {
            if (line.size() > 78) problems.push_back("long line: " + line);
            if (pendingFrames > 0) {
                if (line.size() > 14) problems.push_back("long frame line: " + line);
                cells[animCell].frames.push_back(std::atoi(line.c_str()));
                pendingFrames--;
                continue;
            }
            std::istringstream s(line);
            std::string word;
            s >> word;
            if (word == "END") break;
            if (word == "ANIMATION" || word == "ANIM") {
                int c, f, d;
                s >> c >> f >> d;
                if (f > 24) problems.push_back("too many frames: " + line);
                cells[c].frames.clear();
                cells[c].delay = d;
                if (word == "ANIMATION")
                    for (int i = 0; i < f; i++) cells[c].frames.push_back(c + i);
                else pendingFrames = f, animCell = c;
                continue;
            }
            if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])))) continue;
            int n = std::atoi(word.c_str()), w = 0, h = 0, limit = 0;
            std::string path;
            s >> path >> w >> h >> limit;
            int index = -1;
            for (size_t i = 0; i < bitmaps.size(); i++)
                if (bitmaps[i] == path) index = int(i);
            if (index < 0) {
                index = int(bitmaps.size());
                bitmaps.push_back(path);
                if (!readBmp(root / path, images[path])) problems.push_back("unreadable " + path);
            }
            const Bmp& b = images[path];
            if (w == 0 || h == 0) {
                cells[n].bitmap = index, cells[n].x = 0, cells[n].y = 0, cells[n].w = b.w, cells[n].h = b.h;
                continue;
            }
            int k = 0;
            for (int row = 0; row < b.h / h; row++)
                for (int col = 0; col < b.w / w && (limit == 0 || k < limit); col++, k++) {
                    if (n + k >= 350) problems.push_back("cell beyond 349: " + line);
                    Cell& c = cells[n + k];
                    c.bitmap = index, c.x = col * w, c.y = row * h, c.w = w, c.h = h;
                }
        }
        return true;
    }
    bool drawn(int n) const {
        auto it = cells.find(n);
        return it != cells.end() && it->second.bitmap > 0 && it->second.w > 0;
    }
    const Bmp& image(int n) const { return images.at(bitmaps[size_t(cells.at(n).bitmap)]); }
    double inkShare(int n) const {
        const Cell& c = cells.at(n);
        const Bmp& b = image(n);
        int ink = 0;
        for (int y = c.y; y < c.y + c.h; y++)
            for (int x = c.x; x < c.x + c.w; x++) ink += !b.key(x, y);
        return double(ink) / (c.w * c.h);
    }
};

// Both ends are included; a > b gives an empty list.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; i++) v.push_back(i);
    return v;
}

// Every Cell the game draws by a fixed number, every kind a level character
// makes, the transformations, the menu pictures and the decorations.
std::vector<int> neededCells() {
    std::vector<int> v = {0,   1,   2,   3,   7,   14,  21,  28,  36,  40,  65,  66,  67,  68,  69,
                          70,  71,  72,  73,  74,  75,  77,  79,  80,  82,  83,  84,  86,  87,  88,
                          89,  97,  98,  99,  113, 202, 205, 210, 211, 212, 213, 214, 215, 216, 220,
                          263, 283, 340, 180, 181, 182, 183, 184, 185, 186, 187, 200};
    for (auto r : {range(101, 108), range(118, 125), range(150, 173), range(221, 249), range(251, 258),
                   range(268, 278), range(290, 293), range(300, 311), range(320, 331)})
        v.insert(v.end(), r.begin(), r.end());
    return v;
}

class Cells : public testing::Test {
protected:
    static Sheet sheet;
    static bool loaded;
    // The sheet is loaded once and shared by the tests of this suite, so each asserts loaded
    // first. Indexing sheet.cells with an unknown number adds an empty Cell to the shared map,
    // which drawn() then rejects.
    static void SetUpTestSuite() { loaded = sheet.load(TREE); }
};
Sheet Cells::sheet;
bool Cells::loaded = false;

TEST_F(Cells, EveryNeededCellHasAPicture) {
    ASSERT_TRUE(loaded) << "build the stage target first";
    for (const std::string& p : sheet.problems) ADD_FAILURE() << p;
    EXPECT_LE(sheet.bitmaps.size(), 200u);
    for (int n : neededCells()) {
        ASSERT_TRUE(sheet.drawn(n)) << "Cell " << n << " draws nothing";
        if (n != 200) {
            EXPECT_GT(sheet.inkShare(n), 0.01) << "Cell " << n << " is (nearly) empty";
        }
    }
    EXPECT_EQ(sheet.inkShare(200), 0.0) << "text buttons name Cell 200: it must stay invisible";
    // Sizes the screens rely on.
    const struct {
        int cell, w, h;
    } sizes[] = {{180, 400, 400}, {181, 400, 240}, {182, 560, 400}, {184, 640, 216}, {185, 40, 40},
                 {186, 40, 40},   {187, 400, 320}, {340, 800, 600}, {214, 40, 80},   {215, 40, 80},
                 {216, 40, 80},   {220, 40, 80},   {72, 40, 40},    {300, 40, 40}};
    for (auto s : sizes) {
        EXPECT_EQ(sheet.cells[s.cell].w, s.w) << s.cell;
        EXPECT_EQ(sheet.cells[s.cell].h, s.h) << s.cell;
    }
    // The retracted piston's top half lies over the object resting on it.
    const Cell& p = sheet.cells[214];
    const Bmp& b = sheet.image(214);
    for (int y = p.y; y < p.y + 40; y++)
        for (int x = p.x; x < p.x + 40; x++)
            ASSERT_TRUE(b.key(x, y)) << "piston top half at " << x << "," << y;
}

TEST_F(Cells, BitmapIndexZeroAndTheIntroLogo) {
    ASSERT_TRUE(loaded);
    for (auto& kv : sheet.cells)
        EXPECT_NE(kv.second.bitmap, 0) << "Cell " << kv.first << " uses the dummy bitmap";
    int logo = sheet.cells[205].bitmap;
    EXPECT_GT(logo, 0);
    for (auto& kv : sheet.cells)
        if (kv.first != 205) {
            EXPECT_NE(kv.second.bitmap, logo) << "Cell " << kv.first << " shares the logo's bitmap";
        }
}

TEST_F(Cells, AnimationsTheGameTimesItselfBy) {
    ASSERT_TRUE(loaded);
    // Transformations last (frames - 1) x delay; they must play, and not drag.
    for (int n : {7, 14, 21, 40, 215, 216}) {
        const Cell& c = sheet.cells[n];
        ASSERT_GE(c.frames.size(), 2u) << n;
        int ms = int(c.frames.size() - 1) * c.delay;
        EXPECT_GE(ms, 250) << n;
        EXPECT_LE(ms, 600) << n;
    }
    EXPECT_GE(sheet.cells[36].frames.size(), 2u);
    EXPECT_EQ(sheet.cells[28].frames.size(), 8u) << "the roller's roll";
    for (int n : {150, 156, 162, 168}) EXPECT_EQ(sheet.cells[n].frames.size(), 6u) << n;
    // Standing figures show frame index 1.
    for (int n : {300, 303, 306, 309, 320, 323, 326, 329}) ASSERT_GE(sheet.cells[n].frames.size(), 2u) << n;
    for (int n : {70, 71, 72, 88, 89})
        EXPECT_GE(sheet.cells[n].frames.size(), 2u) << "crystal " << n << " sparkles";
    // Every frame shows something, and kinds never borrow another kind's
    // Cell as a frame (pistons share their own frames on purpose).
    std::set<int> kinds = {0,  1,  3,  28, 65, 66, 67, 68, 69, 70, 71,  72, 73,
                           74, 79, 80, 82, 83, 84, 86, 87, 88, 89, 210, 211};
    for (auto& kv : sheet.cells)
        for (int f : kv.second.frames) {
            int shown = f == 0 ? kv.first : f;
            EXPECT_TRUE(sheet.drawn(shown)) << "Cell " << kv.first << " frame " << f;
            if (kinds.count(kv.first)) {
                EXPECT_TRUE(shown == kv.first || !kinds.count(shown)) << kv.first << " -> " << f;
            }
        }
}

TEST(Fonts, ThreeFontPicturesWithBlankLineFeed) {
    for (const char* name : {"font.bmp", "font2.bmp", "font3.bmp"}) {
        Bmp b;
        ASSERT_TRUE(readBmp(TREE / "data/font" / name, b)) << name;
        ASSERT_EQ(b.w, 512);
        ASSERT_EQ(b.h, 512);
        auto ink = [&](int byte) {
            int g = (byte - 32) & 255, n = 0;
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) n += !b.key(32 * (g % 16) + x, 32 * (g / 16) + y);
            return n;
        };
        EXPECT_EQ(ink(10), 0) << name << ": titles keep their line feed";
        EXPECT_EQ(ink(' '), 0) << name;
        for (int c : {'A', 'W', '0', '&', '<', '>', '=', ':'})
            EXPECT_GT(ink(c), 20) << name << " '" << char(c) << "'";
        // Letters stay within the 16-pixel advance plus their outline.
        int g = 'M' - 32;
        for (int y = 0; y < 32; y++)
            for (int x = 22; x < 32; x++) EXPECT_TRUE(b.key(32 * (g % 16) + x, 32 * (g / 16) + y)) << name;
    }
    Bmp icon;
    ASSERT_TRUE(readBmp(TREE / "gd_icon.bmp", icon));
    EXPECT_EQ(icon.w, 32);
    EXPECT_EQ(icon.h, 32);
}

std::map<std::string, std::string> treeBytes(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().lexically_relative(root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    return out;
}

TEST(Generator, SameBytesEveryRunAndAGallery) {
    ASSERT_TRUE(fs::exists(TOOL));
    fs::path a = fs::path(GD_BINARY_DIR) / "assets_run_a", b = fs::path(GD_BINARY_DIR) / "assets_run_b";
    // A failed assertion leaves before the clean-up at the end, so files from an earlier run may
    // still be here and would be compared too.
    fs::remove_all(a);
    fs::remove_all(b);
    ASSERT_EQ(std::system((TOOL.string() + " " + a.string() + " > /dev/null").c_str()), 0);
    ASSERT_EQ(std::system((TOOL.string() + " " + b.string() + " > /dev/null").c_str()), 0);
    auto first = treeBytes(a), second = treeBytes(b);
    // Two empty trees would also be equal, so the count gives the comparison below its meaning.
    EXPECT_GT(first.size(), 40u);
    EXPECT_TRUE(first == second) << "two runs differ";
    for (const char* f : {"data/cells.txt", "gd_icon.bmp", "doc/rules.html", "data/font/font2.bmp"})
        EXPECT_EQ(first.count(f), 1u) << f;

    // Unlike the two trees, the gallery is not removed afterwards and stays in the build
    // directory.
    fs::path gallery = fs::path(GD_BINARY_DIR) / "assets_gallery.bmp";
    ASSERT_EQ(std::system((TOOL.string() + " --gallery " + gallery.string()).c_str()), 0);
    Bmp g;
    ASSERT_TRUE(readBmp(gallery, g));
    EXPECT_GT(g.h, 1500) << "every Cell, the animations and the fonts";
    fs::remove_all(a);
    fs::remove_all(b);
}

}  // namespace
