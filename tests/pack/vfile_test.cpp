// The file layer on plain files, and where it chooses between plain files
// and archive entries.
#include <sys/stat.h>

#include <functional>

#include "helpers.h"
#include "oddfiles.h"
#include "pack/playerfiles.h"

namespace {

// Checks the pf functions on real files in a scratch folder: text and binary reads, writes,
// replacement through a temporary name, and the choice between a plain file and a mounted archive.
// Reads prefer the archive except for the player's own files, while writes go to plain files. A
// safe write runs from pfCreate to either pfCommit or pfAbandon. Parameterized suites repeat one
// body over planted links and over things that are not regular files.
struct PlainFiles : ::testing::Test {
    ScratchDir dir;
};

TEST_F(PlainFiles, BehaveLikeStandardIo) {
    writeFile("data/t.txt", "one\r\ntwo\nthree");
    PackedFile f = pfOpen("data/t.txt", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(pfStream(f), nullptr);
    char line[80];
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");  // CR before LF dropped in text mode
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "three");
    EXPECT_EQ(pfGets(line, sizeof line, f), nullptr);
    EXPECT_EQ(pfSeek(f, 0, 2), 0);
    // Positions count stored bytes, CR included: 5 + 4 + 5 = 14.
    EXPECT_EQ(pfTell(f), 14);
    EXPECT_EQ(pfSeek(f, 1, 0), 0);
    char b[3];
    // Line reads drop the CR, but pfRead hands out raw bytes even on a text handle, so offset 1
    // yields n, e and CR.
    EXPECT_EQ(pfRead(b, 1, 3, f), 3u);
    EXPECT_EQ(std::string(b, 3), "ne\r");
    EXPECT_EQ(pfClose(f), 0);
    EXPECT_EQ(readViaLayer("data/t.txt", "rb"), "one\r\ntwo\nthree");  // binary keeps every byte

    EXPECT_EQ(pfOpen("data/missing.txt", "r"), nullptr);
    EXPECT_EQ(pfClose(nullptr), -1);
}

TEST_F(PlainFiles, WritingNeverReachesAnArchive) {
    packFiles("game.dat", {{"data/menu/main.mnu", "archived\n"}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    // packFiles put its source under src/, so the plain folder does not exist yet.
    fs::create_directories("data/menu");
    PackedFile w = pfOpen("data/menu/main.mnu", "w");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(pfStream(w), nullptr);
    EXPECT_GT(pfPrintf(w, "%d %s\n", 0, "plain"), 0);
    EXPECT_EQ(pfClose(w), 0);
    EXPECT_EQ(readFile("data/menu/main.mnu"), "0 plain\n");
    // Reading still prefers the archive; archive handles take no writes.
    PackedFile r = pfOpen("data/menu/main.mnu", "r");
    ASSERT_NE(r, nullptr);
    // Refused writes leave the handle usable: the whole entry can still be read below.
    EXPECT_EQ(pfWrite("x", 1, 1, r), 0u);
    EXPECT_EQ(pfCommit(r), -1);
    EXPECT_EQ(slurp(r), "archived\n");
    pfClose(r);
}

TEST_F(PlainFiles, SafeWritersReplaceOnlyWhenComplete) {
    writeFile("save.dat", "old");
    PackedFile f = pfCreate("save.dat");
    ASSERT_NE(f, nullptr);
    pfPrintf(f, "new");
    // Abandoning drops the new bytes; it takes pfCommit to put them in place of the old file.
    pfAbandon(f);
    EXPECT_EQ(readFile("save.dat"), "old");
    f = pfCreate("save.dat");
    pfPrintf(f, "new");
    EXPECT_EQ(pfCommit(f), 0);
    EXPECT_EQ(readFile("save.dat"), "new");
    EXPECT_FALSE(fs::exists(pfTempPath("save.dat")));
}

// lstat does not follow links, so a symbolic link to a regular file does not count.
bool isPlainFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A link at the temporary name or in place of the target: the write lands in
// a plain file in the folder and the file elsewhere keeps its bytes.
struct LinkCase {
    const char* name;
    // Returns 0 on success, as symlink and link do. The outside path must be absolute, because a
    // relative link text would be resolved from the link's own folder.
    std::function<int(const std::string& outside, const std::string& target)> plant;
};

const LinkCase LINK_CASES[] = {
    {"TempNameSymlink",
     [](const std::string& o, const std::string& t) { return symlink(o.c_str(), pfTempPath(t).c_str()); }},
    {"TempNameHardLink",
     [](const std::string& o, const std::string& t) { return link(o.c_str(), pfTempPath(t).c_str()); }},
    {"TargetSymlink",
     [](const std::string& o, const std::string& t) { return symlink(o.c_str(), t.c_str()); }},
    {"TargetHardLink", [](const std::string& o, const std::string& t) { return link(o.c_str(), t.c_str()); }},
    {"DanglingTempName",
     [](const std::string&, const std::string& t) { return symlink("/nowhere/x", pfTempPath(t).c_str()); }},
};

struct SafeWriteLinks : ::testing::TestWithParam<LinkCase> {
    ScratchDir dir;
};

TEST_P(SafeWriteLinks, WriteStaysInTheFolder) {
    const std::string outside = dir.path + "/elsewhere/secret";  // not under the game's data/
    writeFile(outside, "outside\n");
    fs::create_directories("data");
    const std::string target = "data/save.dat";
    ASSERT_EQ(GetParam().plant(outside, target), 0);
    PackedFile f = pfCreate(target.c_str());
    ASSERT_NE(f, nullptr);
    pfPrintf(f, "new\n");
    ASSERT_EQ(pfCommit(f), 0);
    EXPECT_EQ(readFile(outside), "outside\n");
    EXPECT_EQ(readFile(target), "new\n");
    EXPECT_TRUE(isPlainFile(target));
    // symlink_status looks at the link itself; a plain exists() would follow a dangling link left
    // at the temporary name and miss it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(pfTempPath(target))));
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeWriteLinks, ::testing::ValuesIn(LINK_CASES),
                         [](const ::testing::TestParamInfo<LinkCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(PlainFiles, SafeWritesKeepTheModeAndNewFilesFollowTheUmask) {
    struct {
        int existing;  // -1: no file yet
        mode_t umaskValue, expected;
    } cases[] = {{0600, 022, 0600}, {0640, 077, 0640}, {0604, 0, 0604}, {-1, 022, 0644}, {-1, 077, 0600}};
    for (const auto& c : cases) {
        std::remove("game.cfg");
        if (c.existing >= 0) {
            writeFile("game.cfg", "old");
            chmod("game.cfg", mode_t(c.existing));
        }
        mode_t old = umask(c.umaskValue);
        PackedFile f = pfCreate("game.cfg");
        umask(old);
        ASSERT_NE(f, nullptr);
        pfPrintf(f, "new");
        ASSERT_EQ(pfCommit(f), 0);
        EXPECT_EQ(modeOf("game.cfg"), c.expected)
            << std::oct << c.existing << " under umask " << c.umaskValue;
    }
}

// Anything but a regular file is refused at once, for reading text or bytes.
struct OddFile : ::testing::TestWithParam<oddfiles::Kind> {
    ScratchDir dir;
};

TEST_P(OddFile, IsRefusedWithoutBlocking) {
    // Opening a FIFO for reading can wait for a writer, and /dev/zero never ends, so either could
    // hang the test; the alarm then ends the process after 5 seconds.
    oddfiles::TimeLimit limit(5);
    ASSERT_TRUE(oddfiles::make("data/level/odd.dat", GetParam()));
    for (const char* mode : {"r", "rb"}) EXPECT_EQ(pfOpen("data/level/odd.dat", mode), nullptr) << mode;
    // The same for an archive that is no file.
    EXPECT_EQ(mountArchive("data/level/odd.dat", -1), 1);
    EXPECT_FALSE(archivesMounted());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddFile,
                         ::testing::Values(oddfiles::FIFO, oddfiles::DEV_ZERO, oddfiles::FOLDER,
                                           oddfiles::SOCKET),
                         [](const ::testing::TestParamInfo<oddfiles::Kind>& i) {
                             return std::string(oddfiles::kindName(i.param));
                         });

TEST_F(PlainFiles, TextOverOneMebibyteIsRefusedBytesAreNot) {
    const std::string big(2u << 20, 'x');
    writeFile("data/level/big.dat", big);
    // A file of exactly TEXT_FILE_LIMIT bytes must still open as text, so the limit is inclusive.
    writeFile("data/level/edge.dat", std::string(TEXT_FILE_LIMIT, 'x'));
    packFiles("game.dat", {{"data/packed_big.txt", big}});
    ASSERT_EQ(mountArchive("game.dat", -1), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pfOpen("data/level/big.dat", "r"), nullptr);
    EXPECT_EQ(pfOpen("data/packed_big.txt", "r"), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("data/level/big.dat is larger than 1 MiB"), std::string::npos) << out;
    EXPECT_NE(out.find("data/packed_big.txt is larger than 1 MiB"), std::string::npos) << out;
    EXPECT_EQ(readViaLayer("data/level/big.dat", "rb").size(), big.size());
    EXPECT_EQ(readViaLayer("data/packed_big.txt", "rb").size(), big.size());
    EXPECT_EQ(readViaLayer("data/level/edge.dat", "r").size(), size_t(TEXT_FILE_LIMIT));
}

TEST(PlayerFiles, NamedByTheTable) {
    // Case, backslashes and a leading ./ make no difference, and the part after levels_ may be
    // empty.
    for (const char* p : {"game.cfg", "data/save.dat", "data/levels_easy.txt", "DATA\\LEVELS_PACK3.TXT",
                          "./data/levels_.txt", "data/records.txt", "Game.Cfg"})
        EXPECT_TRUE(isPlayerFile(p)) << p;
    // The whole path has to match: an added suffix, another folder or a slash within the levels_
    // part makes it an ordinary file.
    for (const char* p : {"data/level/easy01.dat", "data/levels_easy.txt.bak", "data/x/levels_easy.txt",
                          "data/levels_a/b.txt", "save.dat", "game.cfgx", "", "data/cells.txt"})
        EXPECT_FALSE(isPlayerFile(p)) << p;
    EXPECT_FALSE(isPlayerFile(nullptr));
}

TEST_F(PlainFiles, PlayerFilesNeverComeFromAnArchive) {
    packFiles("patch.dat", {{"data/levels_easy.txt", "99 patched\nEND\n"},
                            {"data/save.dat", "patched save\n"},
                            {"game.cfg", "MUSIC 1\n"},
                            {"data/menu/main.mnu", "patched menu\n"}});
    writeFile("data/levels_easy.txt", "0 plain\nEND\n");
    testing::internal::CaptureStdout();
    ASSERT_EQ(mountArchive("patch.dat", -1), 0);  // the rest of the patch serves
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* name : {"data/levels_easy.txt", "data/save.dat", "game.cfg"})
        EXPECT_NE(out.find(std::string("patch.dat holds ") + name + ", a file of the player's own"),
                  std::string::npos)
            << out;
    EXPECT_EQ(out.find("main.mnu"), std::string::npos) << out;
    EXPECT_EQ(readViaLayer("data/levels_easy.txt", "r"), "0 plain\nEND\n");
    EXPECT_EQ(readViaLayer("DATA\\LEVELS_EASY.TXT", "r"),
              "<null>");  // no such plain name, and no archive copy
    EXPECT_EQ(pfOpen("data/save.dat", "r"), nullptr);
    EXPECT_EQ(pfOpen("game.cfg", "r"), nullptr);
    EXPECT_EQ(readViaLayer("data/menu/main.mnu", "r"), "patched menu\n");
}

}  // namespace
