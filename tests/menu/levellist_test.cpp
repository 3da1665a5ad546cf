#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "helpers.h"
#include "play/levellist.h"
#include "pack/vfile.h"

TEST(LevelCheckValue, NeverZeroAndKeyedOnThreeCharacters) {
    const char* titles[] = {"", "A", "AB", "ABC", "\x80\x80\x80", "\xff\xff\xff", "CAVE ONE\n"};
    for (const char* t : titles) EXPECT_NE(levelCheckValue(t), 0) << t;
    // Both start with CAV, and the rest of the title does not count; CAB below differs from CAV in
    // its third character alone.
    EXPECT_EQ(levelCheckValue("CAVE ONE\n"), levelCheckValue("CAVERN"));
    EXPECT_NE(levelCheckValue("CAVE"), levelCheckValue("CAB"));
    EXPECT_NE(levelCheckValue("AB"), levelCheckValue("ABC"));
    // Every three-letter prefix of printable text maps to a non-zero value.
    for (int a = 32; a < 127; a += 3)
        for (int b = 32; b < 127; b += 5) {
            char t[4] = {static_cast<char>(a), static_cast<char>(b), 'x', 0};
            ASSERT_NE(levelCheckValue(t), 0);
        }
}

// A new scratch folder exists before SetUp runs, so the relative paths below land in it. levelList
// is global and is not reset here: it keeps what an earlier test read.
struct ListFixture : ::testing::Test {
    ScratchDir dir;
    void SetUp() override {
        writeFile("data/level/a.dat", levelText("FIRST CAVE"));
        writeFile("data/level/b.dat", levelText("SECOND CAVE"));
        writeFile("data/level/c.dat", levelText("THIRD CAVE"));
    }
};

TEST_F(ListFixture, ReadsTitlesAndCompletion) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%d data/level/a.dat\n0 data/level/b.dat trailing words\n%d data/level/c.dat\nEND\n0 "
                  "data/level/x.dat\n",
                  levelCheckValue("FIRST CAVE"), levelCheckValue("SEC") + 1);
    writeFile("data/list.txt", line);
    testing::internal::CaptureStdout();
    EXPECT_EQ(readLevelList("data/list.txt"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loaded 3 levels\n");
    ASSERT_EQ(levelList.levelCount, 3);
    EXPECT_STREQ(levelList.entries[0].title, "FIRST CAVE\n");
    EXPECT_STREQ(levelList.entries[1].path, "data/level/b.dat");
    EXPECT_EQ(levelList.entries[0].completed, 1);
    EXPECT_EQ(levelList.entries[1].completed, 0);
    EXPECT_EQ(levelList.entries[2].completed, 0);  // a wrong check value
    EXPECT_STREQ(levelList.listPath, "data/list.txt");
}

TEST_F(ListFixture, MissingListIsEmpty) {
    // Loads one level first, so the count of 0 at the end shows that a failed read clears the old
    // list.
    writeFile("data/list.txt", "0 data/level/a.dat\nEND\n");
    readLevelList("data/list.txt");
    testing::internal::CaptureStdout();
    EXPECT_EQ(readLevelList("data/none.txt"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: I cannot read levels file data/none.txt\n");
    EXPECT_EQ(levelList.levelCount, 0);
}

TEST_F(ListFixture, BadLinesAreSkippedAndUnreadableLevelsHaveNoTitle) {
    // A blank line, a line without path, a line without number, a line of
    // a number and blanks, an entry whose level file is missing, no END line.
    writeFile("data/list.txt", "\n7\ndata/level/a.dat\n5   \n0 data/level/gone.dat\n0 data/level/b.dat");
    testing::internal::CaptureStdout();
    readLevelList("data/list.txt");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loaded 2 levels\n");
    // The missing level file still counts as an entry, with an empty title and no mark; the four
    // malformed lines add nothing.
    ASSERT_EQ(levelList.levelCount, 2);
    EXPECT_STREQ(levelList.entries[0].path, "data/level/gone.dat");
    EXPECT_STREQ(levelList.entries[0].title, "");
    EXPECT_EQ(levelList.entries[0].completed, 0);
    EXPECT_STREQ(levelList.entries[1].title, "SECOND CAVE\n");  // the list's last line had no line feed
}

TEST_F(ListFixture, EndFirstAndOverlongLists) {
    writeFile("data/list.txt", "END\n0 data/level/a.dat\n");
    testing::internal::CaptureStdout();
    readLevelList("data/list.txt");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loaded 0 levels\n");

    std::string big;
    for (int i = 0; i < 205; ++i) big += "0 data/level/a.dat\n";
    writeFile("data/big.txt", big + "END\n");
    testing::internal::CaptureStdout();
    readLevelList("data/big.txt");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(levelList.levelCount, LEVEL_LIST_SIZE);
    EXPECT_NE(out.find("more than 200 levels"), std::string::npos) << out;
    EXPECT_NE(out.find("Loaded 200 levels\n"), std::string::npos);
}

TEST_F(ListFixture, WriteKeepsOrderAndMarksCompleted) {
    writeFile("data/list.txt", "0 data/level/a.dat\n0 data/level/b.dat\n12345 data/level/c.dat\nEND\n");
    readLevelList("data/list.txt");
    levelList.entries[0].completed = 1;
    EXPECT_EQ(writeLevelList(), 0);
    char want[200];
    // A value that is no mark of c's stays as it was: the game never
    // rewrites what it does not own.
    std::snprintf(want, sizeof want, "%d data/level/a.dat\n0 data/level/b.dat\n12345 data/level/c.dat\nEND\n",
                  levelCheckValue("FIRST CAVE"));
    EXPECT_EQ(readFile("data/list.txt"), want);
    readLevelList("data/list.txt");
    EXPECT_EQ(levelList.entries[0].completed, 1);
    EXPECT_EQ(levelList.entries[1].completed, 0);
}

// A path near the line limit: the mark written into the line makes it longer
// than 79 characters, and the game still reads it as the same entry.
TEST_F(ListFixture, AMarkNeverMakesAnEntryUnreadable) {
    const std::string path = "data/level/" + std::string(64, 'x') + ".dat";  // 79 characters
    writeFile(path, levelText("LONG WAY"));
    writeFile("data/list.txt", "0 " + path + "\n0 data/level/a.dat\nEND\n");
    readLevelList("data/list.txt");
    ASSERT_EQ(levelList.levelCount, 2);
    levelList.entries[0].completed = 1;
    EXPECT_EQ(writeLevelList(), 0);
    readLevelList("data/list.txt");
    ASSERT_EQ(levelList.levelCount, 2);
    EXPECT_STREQ(levelList.entries[0].path, path.c_str());
    EXPECT_EQ(levelList.entries[0].completed, 1);
}

// The mark lives in the list file, not with the level: a.dat is done in one.txt and still open in
// two.txt.
TEST_F(ListFixture, SameLevelInTwoListsKeepsMarksApart) {
    writeFile("data/one.txt", "0 data/level/a.dat\nEND\n");
    writeFile("data/two.txt", "0 data/level/a.dat\nEND\n");
    readLevelList("data/one.txt");
    levelList.entries[0].completed = 1;
    writeLevelList();
    readLevelList("data/two.txt");
    EXPECT_EQ(levelList.entries[0].completed, 0);
    readLevelList("data/one.txt");
    EXPECT_EQ(levelList.entries[0].completed, 1);
}

TEST_F(ListFixture, FailedWriteLeavesOldListWhole) {
    const std::string old = "0 data/level/a.dat\n0 data/level/b.dat\nEND\n";
    writeFile("data/list.txt", old);
    readLevelList("data/list.txt");
    levelList.entries[1].completed = 1;
    // A folder in the way of the temporary file makes the write fail.
    mkdir(pfTempPath("data/list.txt").c_str(), 0755);
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeLevelList(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: I cannot write to data/list.txt\n");
    EXPECT_EQ(readFile("data/list.txt"), old);
    EXPECT_EQ(levelList.entries[1].completed, 1);  // memory keeps the mark
    rmdir(pfTempPath("data/list.txt").c_str());
}

TEST_F(ListFixture, WriteKeepsTheMarksAnotherCopyWrote) {
    writeFile("data/list.txt", "0 data/level/a.dat\n0 data/level/b.dat\n0 data/level/c.dat\nEND\n");
    readLevelList("data/list.txt");
    levelList.entries[0].completed = 1;
    // Meanwhile a second copy of the game completed b; a stray wrong value
    // for c and a level we do not list are not marks of ours, and stay.
    char other[200];
    std::snprintf(other, sizeof other,
                  "0 data/level/a.dat\n%d data/level/b.dat\n%d data/level/c.dat\n%d data/level/x.dat\nEND\n",
                  levelCheckValue("SECOND CAVE"), levelCheckValue("SECOND CAVE"),
                  levelCheckValue("FIRST CAVE"));
    writeFile("data/list.txt", other);
    EXPECT_EQ(writeLevelList(), 0);
    char want[200];
    std::snprintf(want, sizeof want,
                  "%d data/level/a.dat\n%d data/level/b.dat\n%d data/level/c.dat\n%d data/level/x.dat\nEND\n",
                  levelCheckValue("FIRST CAVE"), levelCheckValue("SECOND CAVE"),
                  levelCheckValue("SECOND CAVE"), levelCheckValue("FIRST CAVE"));
    EXPECT_EQ(readFile("data/list.txt"), want);
    EXPECT_EQ(levelList.entries[1].completed, 1);  // the level selection shows it too
    EXPECT_EQ(levelList.entries[2].completed, 0);
}

TEST_F(ListFixture, TwoProcessesWritingAtOnceKeepBothMarks) {
    namespace fs = std::filesystem;
    writeFile("data/list.txt", "0 data/level/a.dat\n0 data/level/b.dat\n0 data/level/c.dat\nEND\n");
    // The pipe is a start gate: nobody writes to it, so both children block in read until the last
    // write end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            // Each copy read the list before the other wrote, and completes its own level.
            std::freopen("/dev/null", "w", stdout);
            readLevelList("data/list.txt");
            levelList.entries[k].completed = 1;
            char c;
            // The child's own copy of the write end has to go, or its read would never see end of
            // file and would hang.
            close(go[1]);
            if (read(go[0], &c, 1) != 0) _exit(3);
            int failed = 0;
            // Forty rewrites per process make an overlap likely; a single failure turns the exit
            // status into 1.
            for (int i = 0; i < 40; ++i) failed += writeLevelList();
            // _exit stops the child here; returning from the test body would run the fixture's
            // teardown and delete the folder the other processes still use.
            _exit(failed ? 1 : 0);
        }
    }
    close(go[0]);
    close(go[1]);  // both start at once
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(kid, &status, 0), kid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    readLevelList("data/list.txt");
    EXPECT_EQ(levelList.entries[0].completed, 1);
    EXPECT_EQ(levelList.entries[1].completed, 1);
    EXPECT_EQ(levelList.entries[2].completed, 0);
    // Only .txt files and folders without an extension may remain directly in data, so a leftover
    // temporary file with another ending fails the test.
    for (auto& e : fs::directory_iterator("data"))
        EXPECT_EQ(e.path().extension(), e.is_directory() ? "" : ".txt") << e.path() << " left behind";
}
