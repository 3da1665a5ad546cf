// The rules every rewrite of a player's list follows: the file on disk is
// the base, every line not ours to change stays byte for byte, marks merge
// to the better of both, a file that could not be read is never replaced.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "helpers.h"
#include "pack/listfile.h"
#include "pack/playerfiles.h"

namespace {

std::string many(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "0 data/level/l" + std::to_string(i) + ".dat\n";
    return s;
}

// One rewrite with the marks a program holds, on a given file.
struct MergeCase {
    const char* what;
    std::string disk;
    std::vector<ListMark> mine;
    std::string want;
};

TEST(ListMerge, EveryLineNotOursStaysAndMarksMergeToTheBetter) {
    const std::string longPath = "data/custom/" + std::string(94, 'x') + ".dat";  // 106 characters
    const MergeCase cases[] = {
        {"an entry another program added is kept in its place",
         "0 data/custom/level01.dat\n0 data/custom/level02.dat\nEND\n",
         {{"data/custom/level01.dat", 77}},
         "77 data/custom/level01.dat\n0 data/custom/level02.dat\nEND\n"},
        {"a mark on disk is never taken back; ours fills a 0",
         "55 data/a.dat\n0 data/b.dat\nEND\n",
         {{"data/a.dat", 0}, {"data/b.dat", 66}},
         "55 data/a.dat\n66 data/b.dat\nEND\n"},
        {"notes after END, blanks and trailing words stay",
         "\t 0   data/a.dat  my words\r\n# a comment\nEND\nnote one\n0 data/a.dat\n",
         {{"data/a.dat", 9}},
         "\t 9   data/a.dat  my words\r\n# a comment\nEND\nnote one\n0 data/a.dat\n"},
        {"entries past the 200 shown and their marks stay",
         many(206) + "END\nnote\n",
         {{"data/level/l0.dat", 5}},
         "5" + many(206).substr(1) + "END\nnote\n"},
        {"an over-long path is written back whole, never cut",
         "0 " + longPath + "\n0 data/a.dat\nEND\n",
         {{"data/a.dat", 3}},
         "0 " + longPath + "\n3 data/a.dat\nEND\n"},
        {"a level named twice: each line keeps its own mark",
         "970467 data/level/a.dat\n0 data/level/a.dat\nEND\n",
         {{"data/level/a.dat", 970467}, {"data/level/a.dat", 0}},
         "970467 data/level/a.dat\n0 data/level/a.dat\nEND\n"},
        {"the second line of a twice-named level takes the second mark",
         "0 data/level/a.dat\n0 data/level/a.dat\nEND\n",
         {{"data/level/a.dat", 0}, {"data/level/a.dat", 12}},
         "0 data/level/a.dat\n12 data/level/a.dat\nEND\n"},
        {"an emptied list gets our entries back",
         "",
         {{"data/a.dat", 4}, {"data/b.dat", 0}},
         "4 data/a.dat\n0 data/b.dat\nEND\n"},
    };
    for (const MergeCase& c : cases) {
        ScratchDir dir;
        writeFile("list.txt", c.disk);
        EXPECT_EQ(writeListMarks("list.txt", c.mine), 0) << c.what;
        EXPECT_EQ(readFile("list.txt"), c.want) << c.what;
    }
}

TEST(ListMerge, AMissingFileIsWrittenAndAnUnchangedOneIsNotTouched) {
    ScratchDir dir;
    EXPECT_EQ(writeListMarks("list.txt", {{"data/a.dat", 4}}), 0);
    EXPECT_EQ(readFile("list.txt"), "4 data/a.dat\nEND\n");
    struct stat before, after;
    ASSERT_EQ(stat("list.txt", &before), 0);
    EXPECT_EQ(writeListMarks("list.txt", {{"data/a.dat", 4}}), 0);
    ASSERT_EQ(stat("list.txt", &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);  // not rewritten
}

// A file the game refused to read stays as it is: too large, a FIFO, a
// folder. Nothing is written and no temporary file is left.
TEST(ListMerge, AFileThatCouldNotBeReadIsNeverReplaced) {
    ScratchDir dir;
    std::string big = many(1) + std::string(TEXT_FILE_LIMIT, '#') + "\n";
    writeFile("big.txt", big);
    ASSERT_EQ(mkfifo("fifo.txt", 0644), 0);
    ASSERT_EQ(mkdir("dir.txt", 0755), 0);
    for (const char* p : {"big.txt", "fifo.txt", "dir.txt"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(writeListMarks(p, {{"data/level/l0.dat", 5}}), -1) << p;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("I will not write it"), std::string::npos) << out;
    }
    EXPECT_EQ(readFile("big.txt"), big);
    struct stat st;
    ASSERT_EQ(lstat("fifo.txt", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(ListMerge, ARewriteKeepsTheModeAndTheOwner) {
    ScratchDir dir;
    writeFile("list.txt", "0 data/a.dat\nEND\n");
    ASSERT_EQ(chmod("list.txt", 0600), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown("list.txt", 65534, 65534), 0);
    }
    ASSERT_EQ(writeListMarks("list.txt", {{"data/a.dat", 8}}), 0);
    struct stat st;
    ASSERT_EQ(stat("list.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        // A game run as root in a player's folder leaves the player's file
        // to the player.
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

// The launcher's merge of an installed list into the player's copy.
struct InstalledCase {
    const char* what;
    std::string installed, player, base;  // base "-": none known
    std::string want;
};

TEST(ListMerge, InstalledListsBringNewLevelsAndKeepThePlayersLines) {
    const InstalledCase cases[] = {
        {"same version: the player's hand-made entry, note and marks stay",
         "0 data/level/a.dat\n0 data/level/b.dat\nEND\n",
         "9 data/level/a.dat\n44444 data/level/mine.dat\n0 data/level/b.dat\nEND\nmy note\n", "-",
         "9 data/level/a.dat\n44444 data/level/mine.dat\n0 data/level/b.dat\nEND\nmy note\n"},
        {"a new level comes in after the installed level before it",
         "0 data/level/a.dat\n0 data/level/new.dat\n0 data/level/b.dat\nEND\n",
         "9 data/level/a.dat\n44444 data/level/mine.dat\n0 data/level/b.dat\nEND\nmy note\n", "-",
         "9 data/level/a.dat\n0 data/level/new.dat\n44444 data/level/mine.dat\n0 data/level/b.dat\nEND\nmy "
         "note\n"},
        {"a new first level goes before the first installed one",
         "0 data/level/new.dat\n0 data/level/a.dat\nEND\n", "# mine\n9 data/level/a.dat\nEND\n", "-",
         "# mine\n0 data/level/new.dat\n9 data/level/a.dat\nEND\n"},
        {"a level the previous install had and this one dropped goes; the player's own stays",
         "0 data/level/b.dat\nEND\n", "9 data/level/a.dat\n1 data/level/mine.dat\n0 data/level/b.dat\nEND\n",
         "0 data/level/a.dat\n0 data/level/b.dat\nEND\n", "1 data/level/mine.dat\n0 data/level/b.dat\nEND\n"},
        {"an installed list without levels leaves the player's alone", "", "0 data/level/my1.dat\n", "-",
         "0 data/level/my1.dat\n"},
    };
    for (const InstalledCase& c : cases) {
        ScratchDir dir;
        writeFile("installed.txt", c.installed);
        writeFile("player.txt", c.player);
        if (c.base != "-") writeFile("base.txt", c.base);
        std::string err;
        EXPECT_EQ(mergeInstalledList("installed.txt", "player.txt", c.base != "-" ? "base.txt" : "", &err), 0)
            << c.what << ": " << err;
        EXPECT_EQ(readFile("player.txt"), c.want) << c.what;
    }
}

// Temporary files of writers that were killed: gone at the next start when
// their process is not running; a live process's and others' names stay.
TEST(PlayerFiles, StaleTemporaryFilesOfDeadProcessesAreRemoved) {
    ScratchDir dir;
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string mine = pfTempPath("data/records.txt");
    const std::string gone = "data/records.txt." + std::to_string(dead) + ".tmp";
    const std::string live = "data/levels_easy.txt.1.tmp";  // pid 1 runs
    for (const std::string& p :
         {mine, gone, live, std::string("data/notes.tmp"), std::string("data/x.12ab.tmp")})
        writeFile(p, "x");
    ASSERT_EQ(symlink("/etc/passwd", ("data/game.cfg." + std::to_string(dead) + ".tmp").c_str()), 0);
    removeStalePlayerTemps();
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::is_symlink("data/game.cfg." + std::to_string(dead) + ".tmp"));
    EXPECT_TRUE(fs::exists("/etc/passwd"));
    for (const std::string& p : {mine, live, std::string("data/notes.tmp"), std::string("data/x.12ab.tmp")})
        EXPECT_TRUE(fs::exists(p)) << p;
}

TEST(PlayerFiles, ALockFileThatIsNoPlainFileIsReported) {
    for (int kind = 0; kind < 3; kind++) {
        ScratchDir dir;
        if (kind == 0) {
            ASSERT_EQ(symlink("elsewhere", PLAYER_LOCK_PATH), 0);
        }
        if (kind == 1) {
            ASSERT_EQ(mkfifo(PLAYER_LOCK_PATH, 0644), 0);
        }
        if (kind == 2) {
            ASSERT_EQ(mkdir(PLAYER_LOCK_PATH, 0755), 0);
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(writeListMarks("list.txt", {{"data/a.dat", 1}}), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "gleamdeep.lock is not a plain file; writing without the lock\n")
            << kind;
        EXPECT_FALSE(fs::exists("elsewhere"));  // never created through the link
    }
}

// A lock another process keeps holding: the write goes on after a moment
// with a message, instead of stalling the game for seconds.
TEST(PlayerFiles, AHeldLockDoesNotStallTheWrite) {
    ScratchDir dir;
    int fd = open(PLAYER_LOCK_PATH, O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        flock(fd, LOCK_EX);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto t0 = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeListMarks("list.txt", {{"data/a.dat", 1}}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gleamdeep.lock stays locked; writing without it\n");
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(s, 1.0);  // it was 2.1 s: well below, even on a loaded machine
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(fd);
    EXPECT_EQ(readFile("list.txt"), "1 data/a.dat\nEND\n");
}

}  // namespace
