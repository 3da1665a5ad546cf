// Writing archives in the format the game's file layer reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LevelPack;

struct PackSource {
    std::string name;                  // stored name: relative path with backslash separators
    std::string file;                  // where the bytes come from
    std::string data = std::string();  // the bytes themselves, when fromData
    bool fromData = false;
};

// Adds every regular file named by `paths` (files or folders, relative to
// `root`) to `out`, stored under its path relative to `root`; folders are
// walked in sorted order. Returns 0, or 1 with a message in `error`.
int collectSources(const std::string& root, const std::vector<std::string>& paths,
                   std::vector<PackSource>* out, std::string* error);

// Writes the archive to `outPath`, starting at `offset`: with an offset the
// first `offset` bytes of an existing file are kept (zero-filled if it is
// shorter), so the archive can ride behind another file. Each 32 KB block is
// compressed with LZO1X-999, or stored raw where that does not pay. The file
// is written beside `outPath` and renamed over it only when complete.
// Returns 0, or 1 with a message in `error`.
int writeArchive(const std::string& outPath, uint32_t offset, const std::vector<PackSource>& sources,
                 std::string* error);

// Writes a level pack (pack/levelpack.h): its manifest, its list and every
// level with its solution, as an archive at `outPath` (written beside it and
// renamed over it when complete). 0, or 1 with a message in `error`.
int writeLevelPack(const std::string& outPath, const LevelPack& pack, std::string* error);
