// gdpack (installed as gleamdeep-pack): writes, lists and unpacks the
// game's archives.
//   gdpack [--offset N] OUT.dat ROOT PATH...   pack files or folders under ROOT
//   gdpack [--offset N] --list ARCHIVE          print the directory
//   gdpack [--offset N] --extract ARCHIVE OUT   write every entry under OUT
//   gdpack pack OUT.gdpack LIST... [--title T] ...  a level pack from level lists
//   gdpack check [--cells PATH] [--game DIR] PACK  lint and replay a pack's levels
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pack/archive.h"
#include "pack/entry.h"
#include "tools/gdpack/levelpacks.h"
#include "tools/gdpack/writer.h"

namespace fs = std::filesystem;

namespace {}  // namespace

const char* programName = "gdpack";

int packUsage() {
    const char* n = programName;
    const int indent = static_cast<int>(std::strlen(n)) + 5;  // under the first option of pack
    std::fprintf(stderr,
                 "usage: %s [--offset N] OUT.dat ROOT PATH...\n"
                 "       %s [--offset N] --list ARCHIVE\n"
                 "       %s [--offset N] --extract ARCHIVE OUT\n"
                 "       %s pack OUT.gdpack LIST... [--title T] [--author A] [--version V]\n"
                 "       %*s [--description D] [--id ID] [--solutions DIR]\n"
                 "       %s check [--cells PATH] [--game DIR] PACK\n",
                 n, n, n, n, indent, "", n);
    return 2;
}

namespace {

int usage() { return packUsage(); }

int mountOrSay(const char* path, long offset) {
    int rc = mountArchive(path, offset);
    if (rc != 0) std::fprintf(stderr, "%s: cannot mount %s (result %d)\n", programName, path, rc);
    return rc;
}

int list(const char* path, long offset) {
    if (mountOrSay(path, offset) != 0) {
        unmountArchives();
        return 1;
    }
    const ArchiveEntry* dir = archiveDirectory();
    // The sizes are 32-bit, so their sum needs 64 bits.
    uint64_t total = 0;
    for (uint32_t i = 0; i < archiveDirectorySize(); ++i) {
        std::printf("%10u  %s\n", dir[i].size, dir[i].name);
        total += dir[i].size;
    }
    std::printf("%u entries, %llu bytes\n", archiveDirectorySize(), (unsigned long long)total);
    unmountArchives();
    return 0;
}

// Entry names come from the file: only plain relative paths may be written.
bool safeRelative(const std::string& name, fs::path* out) {
    fs::path rel;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('\\', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return false;
        rel /= part;
        start = end + 1;
    }
    *out = rel;
    return true;
}

int extract(const char* path, const char* outDir, long offset) {
    if (mountOrSay(path, offset) != 0) {
        unmountArchives();
        return 1;
    }
    int status = 0;
    const ArchiveEntry* dir = archiveDirectory();
    std::vector<unsigned char> data(65536);
    for (uint32_t i = 0; i < archiveDirectorySize(); ++i) {
        fs::path rel;
        if (!safeRelative(dir[i].name, &rel)) {
            std::fprintf(stderr, "%s: skipping unsafe name %s\n", programName, dir[i].name);
            status = 1;
            continue;
        }
        fs::path target = fs::path(outDir) / rel;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        int h = openEntry(&dir[i]);
        FILE* fp = h ? std::fopen(target.c_str(), "wb") : nullptr;
        bool ok = fp != nullptr;
        uint64_t left = dir[i].size;
        while (ok && left > 0) {
            size_t n = readEntry(data.data(), 1, data.size(), h);
            ok = n > 0 && std::fwrite(data.data(), 1, n, fp) == n;
            left -= n;
        }
        if (fp) ok = std::fclose(fp) == 0 && ok;
        closeEntry(h);
        if (!ok) {
            std::fprintf(stderr, "%s: cannot extract %s\n", programName, dir[i].name);
            status = 1;
        }
    }
    unmountArchives();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0] && *argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        programName = slash && slash[1] ? slash + 1 : argv[0];
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "pack" && args.size() >= 3)
        return cmdPackLevels(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "check")
        return cmdCheckPack(std::vector<std::string>(args.begin() + 1, args.end()));
    long offset = 0;
    if (args.size() >= 2 && args[0] == "--offset") {
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(args[1].c_str(), &end, 10);
        if (errno || !end || *end || v < 0 || v > 0xFFFFFFFFLL) return usage();
        offset = long(v);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 2 && args[0] == "--list") return list(args[1].c_str(), offset);
    if (args.size() == 3 && args[0] == "--extract") return extract(args[1].c_str(), args[2].c_str(), offset);
    if (args.size() < 3 || args[0].rfind("--", 0) == 0) return usage();

    std::vector<PackSource> sources;
    std::string error;
    std::vector<std::string> paths(args.begin() + 2, args.end());
    if (collectSources(args[1], paths, &sources, &error) != 0 ||
        writeArchive(args[0], uint32_t(offset), sources, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
        return 1;
    }
    return 0;
}
