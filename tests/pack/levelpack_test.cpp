// Level packs: what the reader takes, what it refuses or skips and why, and
// gdpack pack / check on the shipped first level.
#include "helpers.h"
#include "pack/levelpack.h"

namespace {

const std::string MANIFEST = "ID tiny\nTITLE Tiny Caves\nAUTHOR Someone\nVERSION 2\nGAME 1.7\n";
const std::string LEVEL = "A Level\n" + std::string(15, '\n') + "CRYSTALS 1\n";

// An archive of (stored name, bytes) entries, as a pack writer would make.
void writeRaw(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<PackSource> sources;
    for (const auto& e : entries) {
        PackSource s;
        s.name = e.first;
        s.data = e.second;
        s.fromData = true;
        sources.push_back(s);
    }
    std::string error;
    ASSERT_EQ(writeArchive(path, 0, sources, &error), 0) << error;
}

std::vector<std::pair<std::string, std::string>> goodEntries() {
    return {{"manifest.txt", MANIFEST},
            {"levels.txt", "0 levels/a.dat\n0 levels/b.dat\nEND\n"},
            {"levels\\a.dat", LEVEL},
            {"levels\\b.dat", LEVEL},
            {"solutions\\a.keys", "R 3\n"}};
}

struct LevelPacks : ::testing::Test {
    ScratchDir dir;
};

TEST_F(LevelPacks, ReadsManifestListLevelsAndSolutions) {
    writeRaw("tiny.gdpack", goodEntries());
    LevelPack pack;
    std::string why;
    ASSERT_EQ(readLevelPack("tiny.gdpack", &pack, &why), 0) << why;
    EXPECT_EQ(pack.manifest.id, "tiny");
    EXPECT_EQ(pack.manifest.title, "Tiny Caves");
    EXPECT_EQ(pack.manifest.author, "Someone");
    EXPECT_EQ(pack.manifest.version, "2");
    ASSERT_EQ(pack.levels.size(), 2u);
    EXPECT_EQ(pack.levels[0].entry, "levels/a.dat");
    EXPECT_EQ(pack.levels[0].solution, "R 3\n");
    EXPECT_EQ(pack.levels[1].solution, "");
    EXPECT_TRUE(pack.notes.empty());

    // Published, the levels read through the file layer under their own names
    // only: a plain file of the same relative path is never what they serve.
    writeFile("levels/a.dat", "plain file\n");
    publishLevelPack(pack);
    PackedFile f = pfOpen("pack:tiny/levels/a.dat", "r");
    ASSERT_NE(f, nullptr);
    char line[80];
    ASSERT_NE(pfGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "A Level\n");
    pfClose(f);
    EXPECT_EQ(pfOpen("pack:tiny/levels/a.dat", "w"), nullptr);
    EXPECT_EQ(pfCreate("pack:tiny/levels/a.dat"), nullptr);
    EXPECT_EQ(pfOpen("pack:tiny/levels.txt", "r"), nullptr);  // only levels and solutions
    withdrawLevelPack("tiny");
    EXPECT_EQ(pfOpen("pack:tiny/levels/a.dat", "r"), nullptr);
    EXPECT_EQ(readFile("levels/a.dat"), "plain file\n");
}

TEST_F(LevelPacks, RefusesBrokenPacksWithOneReason) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    auto with = [](const std::string& name, const std::string& bytes) {
        Entries e = goodEntries();
        e.push_back({name, bytes});
        return e;
    };
    auto replacing = [](const std::string& name, const std::string& bytes) {
        Entries e = goodEntries();
        for (auto& p : e)
            if (p.first == name) p.second = bytes;
        return e;
    };
    std::string many;
    for (int i = 0; i <= PACK_LEVEL_LIMIT; i++) many += "0 levels/a.dat\n";
    const struct {
        const char* what;
        Entries entries;
        const char* reason;
    } cases[] = {
        {"parent folder", with("..\\data\\levels_easy.txt", "x"), "unsafe entry name"},
        {"absolute", with("\\etc\\passwd", "x"), "unsafe entry name"},
        {"three parts", with("levels\\deep\\a.dat", "x"), "unsafe entry name"},
        {"odd bytes", with("levels\\a\x1b[2J.dat", "x"), "unsafe entry name"},
        {"twice, once with slashes", with("levels/a.dat", LEVEL), "stored twice"},
        {"no manifest", {{"levels.txt", "0 levels/a.dat\nEND\n"}, {"levels\\a.dat", LEVEL}}, "not a pack"},
        {"no title", replacing("manifest.txt", "ID tiny\n"), "no TITLE"},
        {"control characters", replacing("manifest.txt", "TITLE Tiny\x1b[31m\n"), "plain characters"},
        {"overlong", replacing("manifest.txt", "TITLE " + std::string(200, 'x') + "\n"), "plain characters"},
        {"bad id", replacing("manifest.txt", "ID ../x\nTITLE T\n"), "ID must be"},
        {"title twice", replacing("manifest.txt", "TITLE A\nTITLE B\n"), "twice"},
        {"too many levels", replacing("levels.txt", many), "more than 500 levels"},
        {"no level held", replacing("levels.txt", "0 levels/zzz.dat\nEND\n"), "no level"},
    };
    for (const auto& c : cases) {
        writeRaw("bad.gdpack", c.entries);
        LevelPack pack;
        std::string why;
        EXPECT_EQ(readLevelPack("bad.gdpack", &pack, &why), 1) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        for (unsigned char ch : why)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.what << ": the reason is printed";
    }

    // Damaged files: truncated, not an archive, too large, missing.
    writeRaw("good.gdpack", goodEntries());
    const std::string good = readFile("good.gdpack");
    writeFile("short.gdpack", good.substr(0, good.size() - 20));
    writeFile("text.gdpack", "just some text\n");
    writeFile("huge.gdpack", std::string(PACK_FILE_LIMIT + 1, 'x'));
    for (const char* f : {"short.gdpack", "text.gdpack", "huge.gdpack", "missing.gdpack"}) {
        LevelPack pack;
        std::string why;
        EXPECT_EQ(readLevelPack(f, &pack, &why), 1) << f;
        EXPECT_FALSE(why.empty()) << f;
    }
}

TEST_F(LevelPacks, SkipsBadListLinesWithANoteEach) {
    auto e = goodEntries();
    e[1].second =
        "0 levels/a.dat\nnonsense\n0 levels/gone.dat\n0 ../../etc/passwd\n0 levels/a.dat\n0 "
        "levels/b.dat\nEND\n";
    writeRaw("some.gdpack", e);
    LevelPack pack;
    std::string why;
    ASSERT_EQ(readLevelPack("some.gdpack", &pack, &why), 0) << why;
    ASSERT_EQ(pack.levels.size(), 2u);
    EXPECT_EQ(pack.levels[1].entry, "levels/b.dat");
    ASSERT_EQ(pack.notes.size(), 4u);
    EXPECT_NE(pack.notes[0].find("not \"check path\""), std::string::npos) << pack.notes[0];
    EXPECT_NE(pack.notes[1].find("levels/gone.dat"), std::string::npos) << pack.notes[1];
    EXPECT_NE(pack.notes[2].find("not a name inside a pack"), std::string::npos) << pack.notes[2];
    EXPECT_NE(pack.notes[3].find("twice"), std::string::npos) << pack.notes[3];
}

int run(const std::vector<std::string>& args, std::string* out) { return runGdpack(args, out, true); }

TEST_F(LevelPacks, GdpackPacksAListAndChecksEveryLevel) {
    const std::string src = GD_SOURCE_DIR;
    const std::string level = readFile(src + "/assets/data/level/easy01.dat");
    writeFile("mine/data/level/first.dat", level);
    writeFile("mine/data/level/second.dat", level);
    writeFile("mine/data/solutions/first.keys", readFile(src + "/assets/solutions/easy01.keys"));
    writeFile("mine/data/solutions/second.keys", "R 2\n");  // stops short
    writeFile("mine/data/levels_mine.txt", "0 data/level/first.dat\n0 data/level/second.dat\nEND\n");
    std::string out;
    ASSERT_EQ(run({"pack", "mine.gdpack", "mine/data/levels_mine.txt", "--title", "My Caves", "--author",
                   "Me", "--solutions", "mine/data/solutions"},
                  &out),
              0)
        << out;
    EXPECT_NE(out.find("mine.gdpack: My Caves, 2 levels"), std::string::npos) << out;
    ASSERT_EQ(run({"check", "--game", GD_BINARY_DIR "/game", "mine.gdpack"}, &out), 1) << out;
    EXPECT_NE(out.find("My Caves by Me"), std::string::npos) << out;
    EXPECT_NE(out.find("PASS   1 levels/first.dat"), std::string::npos) << out;
    EXPECT_NE(out.find("FAIL   2 levels/second.dat"), std::string::npos) << out;
    EXPECT_NE(out.find("does not complete it"), std::string::npos) << out;
    EXPECT_NE(out.find("\n1 passed, 1 failed\n"), std::string::npos) << out;

    // A level that fails the lint is not packed at all.
    writeFile("mine/data/level/second.dat", "Broken\n++++\n");
    ASSERT_EQ(run({"pack", "broken.gdpack", "mine/data/levels_mine.txt"}, &out), 1);
    EXPECT_FALSE(fs::exists("broken.gdpack"));
    EXPECT_NE(out.find("second.dat"), std::string::npos) << out;
}

}  // namespace
