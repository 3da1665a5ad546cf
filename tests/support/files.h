// Reading and writing whole files in tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace testfs {

// The file's bytes; `missing` when it cannot be opened.
inline std::string readFile(const std::string& path, const char* missing = "") {
    std::ifstream in(path, std::ios::binary);
    if (!in) return missing;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the bytes, making the folders on the way; a failure fails the test.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace testfs
