// One player folder shared by the game, the editor, the launcher and a
// player editing a list by hand, in every order: no entry, mark, record,
// note or mode is lost. The game is open on My Levels the whole time (it
// read its list first), as in a player's evening.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/files.h"
#include "editor/model.h"
#include "play/levellist.h"
#include "play/records.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using testfs::readFile;
using testfs::writeFile;

struct Folder {
    fs::path root, share, player, cwd;
    Folder() {
        cwd = fs::current_path();
        char t[] = "/tmp/gd_folder_XXXXXX";
        root = mkdtemp(t);
        share = root / "share/games/gleamdeep";
        fs::create_directories(root / "games");
        fs::create_directories(root / "lib/games/gleamdeep");
        fs::create_directories(share / "data/level");
        fs::copy_file(fs::path(GD_BINARY_DIR) / "dist/gleamdeep", root / "games/gleamdeep");
        writeFile((root / "lib/games/gleamdeep/gleamdeep").string(), "#!/bin/sh\nexit 0\n");
        fs::permissions(root / "lib/games/gleamdeep/gleamdeep", fs::perms::owner_all);
        fs::create_symlink(GDPLAY_EXE, root / "lib/games/gleamdeep/gdplay");
        writeFile((share / "data/level/a.dat").string(), "EASY ONE\n");
        writeFile((share / "data/level/b.dat").string(), "EASY TWO\n");
        writeFile((share / "data/levels_easy.txt").string(), "0 data/level/a.dat\n0 data/level/b.dat\nEND\n");
        writeFile((share / "data/levels_custom.txt").string(), "");
        player = root / "xdg/gleamdeep";
        launch();
        writeFile((player / "data/custom/level01.dat").string(), "MY FIRST\n");
        writeFile((player / "data/levels_custom.txt").string(), "0 data/custom/level01.dat\nEND\n");
        fs::current_path(player);
    }
    ~Folder() {
        fs::current_path(cwd);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void launch() {
        std::string cmd = "cd / && HOME='" + root.string() + "' XDG_DATA_HOME='" + (root / "xdg").string() +
                          "' sh '" + (root / "games/gleamdeep").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
};

// A player with a text editor: the file rewritten in place.
void handEdit(const std::string& path, const std::string& beforeEnd, const std::string& afterEnd) {
    std::string text = readFile(path);
    size_t end = text.find("END\n");
    if (end == std::string::npos) end = text.size();
    text.insert(end, beforeEnd);
    text += afterEnd;
    FILE* f = std::fopen(path.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(PlayerFolder, GameEditorLauncherAndHandEditsInEveryOrderLoseNothing) {
    // E: the editor saves a new level (joins My Levels); P: a player adds
    // an entry and notes by hand and makes the list private; L: the
    // launcher starts with an installed list that gained a level; G: the
    // game completes My Levels level 1 (mark and record).
    std::string order = "EGLP";
    do {
        SCOPED_TRACE(order);
        Folder f;
        readLevelList(CUSTOM_LIST);
        records = RecordTable();
        readRecords(RECORDS_PATH, &records);
        ASSERT_EQ(levelList.levelCount, 1);
        for (char step : order) {
            std::string err;
            switch (step) {
            case 'E':
                ASSERT_EQ(writeTextFile("data/custom/level02.dat", "MY SECOND\n", &err), 0) << err;
                ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level02.dat", &err), 0) << err;
                break;
            case 'P':
                handEdit(CUSTOM_LIST, "44444 data/level/mine.dat\n", "my note\n");
                ASSERT_EQ(chmod(CUSTOM_LIST, 0600), 0);
                handEdit("data/levels_easy.txt", "", "easy note\n");
                writeFile(RECORDS_PATH, readFile(RECORDS_PATH) + "# my best runs\n");
                break;
            case 'L':
                writeFile((f.share / "data/levels_easy.txt").string(),
                          "0 data/level/a.dat\n0 data/level/b.dat\n0 data/level/c.dat\nEND\n");
                f.launch();
                fs::current_path(f.player);
                break;
            case 'G': {
                levelList.entries[0].completed = 1;
                ASSERT_EQ(writeLevelList(), 0);
                LevelRecord run;
                run.level = "data/custom/level01.dat";
                run.steps = 42;
                run.ms = 4200;
                int written = 0;
                addRecord(RECORDS_PATH, run, &written);
                ASSERT_EQ(written, 1);
                break;
            }
            }
        }
        const std::string custom = readFile(CUSTOM_LIST);
        const std::string mark = std::to_string(levelCheckValue("MY FIRST")) + " data/custom/level01.dat\n";
        EXPECT_NE(custom.find(mark), std::string::npos) << custom;
        EXPECT_NE(custom.find("0 data/custom/level02.dat\n"), std::string::npos) << custom;
        EXPECT_NE(custom.find("44444 data/level/mine.dat\n"), std::string::npos) << custom;
        EXPECT_NE(custom.find("END\nmy note\n"), std::string::npos) << custom;
        struct stat st;
        ASSERT_EQ(stat(CUSTOM_LIST, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string easy = readFile("data/levels_easy.txt");
        EXPECT_NE(easy.find("0 data/level/a.dat\n0 data/level/b.dat\n0 data/level/c.dat\nEND\n"),
                  std::string::npos)
            << easy;
        EXPECT_NE(easy.find("END\neasy note\n"), std::string::npos) << easy;
        const std::string recs = readFile(RECORDS_PATH);
        EXPECT_NE(recs.find("42 4200 data/custom/level01.dat\n"), std::string::npos) << recs;
        EXPECT_NE(recs.find("# my best runs\n"), std::string::npos) << recs;
        // Nobody left a temporary file.
        for (const auto& e : fs::recursive_directory_iterator(f.player))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
