// The PNG files the generator writes (manual pictures, desktop icons): valid
// chunks, pixels that inflate to the image's size, and really compressed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

uint32_t be32(const std::vector<uint8_t>& d, size_t o) {
    return uint32_t(d[o]) << 24 | uint32_t(d[o + 1]) << 16 | uint32_t(d[o + 2]) << 8 | d[o + 3];
}

// Checks one file; adds its size and its pixels' raw size.
void checkPng(const fs::path& p, size_t* fileBytes, size_t* rawBytes) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(d.size(), 8u) << p;
    ASSERT_EQ(std::string(d.begin(), d.begin() + 8), "\x89PNG\r\n\x1a\n") << p;
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> idat;
    for (size_t pos = 8; pos < d.size();) {
        ASSERT_LE(pos + 12, d.size()) << p;
        uint32_t n = be32(d, pos);
        ASSERT_LE(pos + 12 + n, d.size()) << p;
        std::string type(d.begin() + pos + 4, d.begin() + pos + 8);
        EXPECT_EQ(crc32(0, &d[pos + 4], n + 4), be32(d, pos + 8 + n)) << p << " " << type;
        if (type == "IHDR") w = be32(d, pos + 8), h = be32(d, pos + 12);
        if (type == "IDAT") idat.insert(idat.end(), d.begin() + pos + 8, d.begin() + pos + 8 + n);
        pos += 12 + n;
    }
    uLongf rawLen = uLongf(h) * (1 + 4 * w);
    std::vector<uint8_t> raw(rawLen + 1);
    uLongf got = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &got, idat.data(), uLong(idat.size())), Z_OK) << p;
    EXPECT_EQ(got, rawLen) << p;
    *fileBytes += d.size();
    *rawBytes += rawLen;
}

TEST(GeneratedPng, ValidAndCompressed) {
    std::vector<fs::path> files;
    for (const fs::path& dir :
         {fs::path(GD_BINARY_DIR) / "stage_tree" / "doc", fs::path(GD_BINARY_DIR) / "icons"})
        if (fs::exists(dir))
            for (const auto& e : fs::recursive_directory_iterator(dir))
                if (e.path().extension() == ".png") files.push_back(e.path());
    ASSERT_FALSE(files.empty()) << "no generated PNG under " << GD_BINARY_DIR;
    size_t fileBytes = 0, rawBytes = 0;
    for (const fs::path& p : files) checkPng(p, &fileBytes, &rawBytes);
    // Stored blocks would be a little larger than the pixels.
    EXPECT_LT(fileBytes * 3, rawBytes) << fileBytes << " bytes for " << rawBytes << " of pixels";
}

}  // namespace
