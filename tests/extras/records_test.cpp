// Records: the file's lines, the better value kept per level, a failed write
// that leaves the old file whole, two copies of the game writing in turn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "play/records.h"
#include "pack/vfile.h"
#include "tests/gfx/testdir.h"

namespace {

LevelRecord rec(const char* level, int steps, int ms) {
    LevelRecord r;
    r.level = level;
    r.steps = steps;
    r.ms = ms;
    return r;
}

struct Records : ::testing::Test {
    ScratchDir dir;
    void SetUp() override { records = RecordTable(); }
    void TearDown() override { records = RecordTable(); }
};

TEST_F(Records, ReadsGoodLinesAndSkipsTheRest) {
    writeFile("r.txt",
              "120 38000 data/level/easy01.dat\n"
              "90 50000 data/level/easy01.dat\n"  // a second line keeps the better of each
              "7 8 data/level/my level.dat\r\n"
              "x 5 data/level/a.dat\n"
              "-1 5 data/level/b.dat\n"
              "5 99999999999 data/level/c.dat\n"
              "5 5\n"
              "5 5 \n" +
                  std::string(600, '9') +
                  " 1 data/level/long.dat\n"
                  "3 4 data/level/after.dat");
    RecordTable t;
    ASSERT_EQ(readRecords("r.txt", &t), 0);
    ASSERT_EQ(t.records.size(), 3u);
    const LevelRecord* e = t.find("data/level/easy01.dat");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->steps, 90);
    EXPECT_EQ(e->ms, 38000);
    ASSERT_NE(t.find("data/level/my level.dat"), nullptr);
    EXPECT_EQ(t.find("data/level/my level.dat")->ms, 8);
    EXPECT_NE(t.find("data/level/after.dat"), nullptr);
    EXPECT_EQ(t.find("data/level/long.dat"), nullptr);
    EXPECT_EQ(readRecords("missing.txt", &t), 1);
    EXPECT_TRUE(t.records.empty());
}

TEST_F(Records, MergeTellsWhatImproved) {
    RecordTable t;
    struct Case {
        int steps, ms, better, keptSteps, keptMs;
    } cases[] = {{100, 30000, 3, 100, 30000},
                 {100, 30000, 0, 100, 30000},
                 {90, 31000, 1, 90, 30000},
                 {95, 29000, 2, 90, 29000},
                 {80, 20000, 3, 80, 20000}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.merge(rec("a", c.steps, c.ms)), c.better) << c.steps << " " << c.ms;
        EXPECT_EQ(t.find("a")->steps, c.keptSteps);
        EXPECT_EQ(t.find("a")->ms, c.keptMs);
    }
    EXPECT_EQ(shortRecordText(*t.find("a")), "80 0:20");
    EXPECT_EQ(shortRecordText(rec("b", 7, 61001)), "7 1:02");  // seconds rounded up
}

TEST_F(Records, FailedWriteKeepsTheOldFileWhole) {
    const std::string old = "50 20000 data/level/easy01.dat\n";
    writeFile("records.txt", old);
    readRecords("records.txt", &records);
    // The temporary file cannot be made: its name is taken by a folder.
    ASSERT_EQ(mkdir(pfTempPath("records.txt").c_str(), 0755), 0);
    int written = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(addRecord("records.txt", rec("data/level/easy01.dat", 40, 10000), &written), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: I cannot write to records.txt\n");
    EXPECT_EQ(written, 0);
    EXPECT_EQ(readFile("records.txt"), old);
    // The game still shows the better result, and writes it the next time.
    EXPECT_EQ(records.find("data/level/easy01.dat")->steps, 40);
    rmdir(pfTempPath("records.txt").c_str());
    addRecord("records.txt", rec("data/level/easy02.dat", 9, 9000), &written);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(readFile("records.txt"), "40 10000 data/level/easy01.dat\n9 9000 data/level/easy02.dat\n");
}

TEST_F(Records, SecondCopyOfTheGameKeepsTheBetterRecord) {
    // Copy A started with no records; copy B then wrote a better one.
    RecordTable copyA;
    writeFile("records.txt", "30 9000 data/level/easy01.dat\n");
    records = copyA;
    EXPECT_EQ(addRecord("records.txt", rec("data/level/easy01.dat", 45, 8000)), 2);  // only the time improved
    EXPECT_EQ(readFile("records.txt"), "30 8000 data/level/easy01.dat\n");
    // And what a copy knew is not lost when the file went missing.
    unlink("records.txt");
    EXPECT_EQ(addRecord("records.txt", rec("data/level/easy02.dat", 5, 5000)), 3);
    EXPECT_EQ(readFile("records.txt"), "30 8000 data/level/easy01.dat\n5 5000 data/level/easy02.dat\n");
}

// A file the game refused (over 1 MiB) stays whole; a big file that is read
// keeps every line at the next finish, the run stored too, and lines that
// are no records (over-long, damaged, notes) stay as they were.
TEST_F(Records, NothingOnDiskIsLostByAFinish) {
    std::string huge(TEXT_FILE_LIMIT + 10, 'x');
    writeFile("records.txt", huge);
    readRecords("records.txt", &records);
    testing::internal::CaptureStdout();
    int written = 1;
    addRecord("records.txt", rec("data/level/easy01.dat", 5, 5000), &written);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, 0);
    EXPECT_NE(out.find("could not be read, so I will not write it"), std::string::npos) << out;
    EXPECT_EQ(readFile("records.txt"), huge);
    EXPECT_EQ(records.find("data/level/easy01.dat")->steps, 5);  // shown all the same

    std::string big = "# my notes\n" + std::string(600, 'p') + "\n";
    for (int i = 0; i < 100000; i++) big += "1 1 " + std::to_string(i) + "\n";
    ASSERT_LE(big.size(), TEXT_FILE_LIMIT);
    writeFile("records.txt", big);
    readRecords("records.txt", &records);
    EXPECT_EQ(records.records.size(), 100000u);
    addRecord("records.txt", rec("data/level/new.dat", 7, 7000), &written);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(readFile("records.txt"), big + "7 7000 data/level/new.dat\n");
    EXPECT_EQ(addRecord("records.txt", rec("99999", 0, 0)), 3);
    std::string want = big;
    want.replace(want.rfind("1 1 99999"), 9, "0 0 99999");
    EXPECT_EQ(readFile("records.txt"), want + "7 7000 data/level/new.dat\n");
}

}  // namespace
