// Nothing an author makes is lost and nothing outside the folder is touched:
// every editor write and export with a link planted in its way, every file
// the editor reads as /dev/zero and as a FIFO, the editor stopped by a
// signal (recovery file), killed during a search (no solver left, nothing
// left after the next start) and killed again and again while it saves and
// exports.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "core/config.h"
#include "editor/app.h"
#include "editor/files.h"
#include "editor/model.h"
#include "editor/solver.h"
#include "pack/archive.h"
#include "pack/listfile.h"
#include "pack/playerfiles.h"
#include "pack/vfile.h"
#include "tests/editor/busy_cave.h"
#include "world/replay.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh game folder as the working directory, and a secret outside it.
struct Folder : ::testing::Test {
    std::string dir, secret;
    char cwd[4096];
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        char d[] = "/tmp/gd-safety-XXXXXX";
        dir = mkdtemp(d);
        secret = dir + "-secret";
        put(secret, "secret\n");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(ensureFolderFor("data/custom/x.dat"), 0);
    }
    void TearDown() override {
        unmountArchives();
        ASSERT_EQ(chdir(cwd), 0);
        std::system(("rm -rf '" + dir + "' '" + secret + "'").c_str());
    }
    std::string level(const char* title) {
        LevelDoc d;
        d.title = title;
        return formatLevel(d);
    }
    bool secretWhole() { return slurp(secret) == "secret\n"; }
};

// Every path the editor writes, with a link to the secret planted at the
// file itself, at its temporary name and at the old fixed temporary name.
TEST_F(Folder, PlantedLinksNeverLeadAWriteOutsideTheFolder) {
    const std::string lvl = "data/custom/level02.dat";
    for (const std::string& target : {lvl, std::string(CUSTOM_LIST), std::string(RECOVERY_PATH)}) {
        for (const std::string& plant : {target, pfTempPath(target), target + ".tmp"}) {
            SCOPED_TRACE(target + " with a link at " + plant);
            unlink(target.c_str());
            unlink(plant.c_str());
            ASSERT_EQ(symlink(secret.c_str(), plant.c_str()), 0);
            std::string err;
            if (target == lvl) {
                EXPECT_EQ(writeTextFile(lvl, level("Mine"), &err), 0) << err;
            } else if (target == CUSTOM_LIST) {
                EXPECT_EQ(addToList(CUSTOM_LIST, lvl, &err), 0) << err;
            } else {
                EXPECT_EQ(keepRecovery(lvl, level("Mine")), 0);
            }
            EXPECT_TRUE(secretWhole());
            struct stat st;
            ASSERT_EQ(lstat(target.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));  // a file of its own, not the link
            unlink((target + ".tmp").c_str());
        }
    }
}

TEST_F(Folder, ExportNeverWritesThroughLinksNorOverwrites) {
    std::string err, msg;
    ASSERT_EQ(writeTextFile("data/custom/level01.dat", level("One"), &err), 0);
    ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), 0);
    // export/ a link to a folder outside: the export takes the next name.
    const std::string outside = dir + "-outside";
    fs::create_directory(outside);
    ASSERT_EQ(symlink(outside.c_str(), "export"), 0);
    ASSERT_EQ(exportLevels(CUSTOM_LIST, "export", &msg), 0) << msg;
    EXPECT_EQ(msg.rfind("export-2/", 0), 0u) << msg;
    EXPECT_TRUE(fs::is_empty(outside));
    // A second export never overwrites the first.
    ASSERT_EQ(exportLevels(CUSTOM_LIST, "export", &msg), 0) << msg;
    EXPECT_EQ(msg.rfind("export-3/", 0), 0u) << msg;
    EXPECT_EQ(slurp("export-2/data/custom/level01.dat"), level("One"));
    fs::remove_all(outside);

    // A level that is a link to a secret, a level behind a linked folder, a
    // missing level, a level the game cannot read: refused, and no folder.
    ASSERT_EQ(symlink(secret.c_str(), "data/custom/level02.dat"), 0);
    fs::create_directory(dir + "-linked");
    put(dir + "-linked/level03.dat", level("Three"));
    ASSERT_EQ(symlink((dir + "-linked").c_str(), "data/linked"), 0);
    put("data/custom/broken.dat", "no grid at all\n");
    const struct {
        const char* entry;
        const char* says;
    } bad[] = {
        {"data/custom/level02.dat", "goes through a link"},
        {"data/linked/level03.dat", "goes through a link"},
        {"data/custom/gone.dat", "cannot read"},
        {"data/custom/broken.dat", "cannot export data/custom/broken.dat"},
    };
    for (const auto& b : bad) {
        put(CUSTOM_LIST, std::string("0 data/custom/level01.dat\n0 ") + b.entry + "\nEND\n");
        EXPECT_EQ(exportLevels(CUSTOM_LIST, "export", &msg), -1) << b.entry;
        EXPECT_NE(msg.find(b.says), std::string::npos) << msg;
        EXPECT_FALSE(fs::exists("export-4")) << b.entry;
    }
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
    fs::remove_all(dir + "-linked");
    EXPECT_TRUE(secretWhole());
}

// Every file the editor reads, as /dev/zero and as a FIFO: a message at
// once, never a hang or a flood of memory.
TEST_F(Folder, DevicesAndFifosAreRefusedByEveryReader) {
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    for (const char* odd : {"/dev/zero", "fifo"}) {
        SCOPED_TRACE(odd);
        std::string err, text;
        LevelDoc doc;
        EXPECT_EQ(loadLevelDoc(odd, &doc, &err), -1);
        EXPECT_NE(err.find("not a plain file"), std::string::npos) << err;
        EXPECT_EQ(readTextFile(odd, &text, &err), -1);
        KeyScript script;
        EXPECT_EQ(loadKeyScript(odd, &script, &err), -1);
        EXPECT_TRUE(listLevels(odd).empty());
        EXPECT_NE(extractEntry(odd, "out.txt"), 0);
        EXPECT_NE(readFileInside(odd, &text, &err), 0);
        // The player's files the editor reads, in their places.
        for (const char* p : {CUSTOM_LIST, RECOVERY_PATH, "game.cfg"}) {
            unlink(p);
            if (std::string(odd) == "fifo") ASSERT_EQ(mkfifo(p, 0644), 0);
            else ASSERT_EQ(symlink(odd, p), 0);
        }
        EXPECT_TRUE(listLevels(CUSTOM_LIST).empty());
        std::string path;
        EXPECT_EQ(readRecovery(&path, &text), -1);
        Options o;
        testing::internal::CaptureStdout();
        EXPECT_EQ(readConfig("game.cfg", o), -1);
        testing::internal::GetCapturedStdout();
        // Adding a level to a list the editor cannot read leaves it alone.
        testing::internal::CaptureStdout();
        EXPECT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), -1);
        testing::internal::GetCapturedStdout();
        for (const char* p : {CUSTOM_LIST, RECOVERY_PATH, "game.cfg"}) unlink(p);
    }
}

// The editor started on a device or a FIFO: the game's message, a new cave,
// at once (it once grew to 2.5 GB on /dev/zero and blocked on a FIFO).
TEST_F(Folder, TheEditorStartedOnADeviceOrAFifoOpensANewCave) {
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    for (const char* odd : {"/dev/zero", "fifo"}) {
        SCOPED_TRACE(odd);
        EditorApp app;
        testing::internal::CaptureStdout();
        ASSERT_EQ(app.start(odd), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string(odd) + " is not a plain file"), std::string::npos) << out;
        EXPECT_EQ(app.path(), "data/custom/level01.dat");
        app.shutDown();
    }
}

// Processes whose command line holds `needle`.
int processesWith(const std::string& needle) {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmd = slurp(e.path() / "cmdline");
        for (char& c : cmd)
            if (!c) c = ' ';
        std::string st = slurp(e.path() / "stat");
        if (cmd.find(needle) != std::string::npos && st.find(") Z") == std::string::npos) n++;
    }
    return n;
}

// The editor killed with -9 in the middle of a search: the solver goes with
// it within 2 s, and the next start leaves none of their temporary files.
TEST_F(Folder, KillingTheEditorDuringASearchTakesTheSolverAlong) {
    std::string err;
    const std::string lvl = dir + "/data/custom/busy.dat";
    ASSERT_EQ(writeTextFile(lvl, formatLevel(busyCave()), &err), 0);
    pid_t editor = fork();
    if (editor == 0) {
        // The editor's search, as F6 starts it.
        SolveRequest r;
        r.levelPath = lvl;
        r.keysPath = dir + "/data/custom/busy.keys";
        r.solverExe = GDPLAY_EXE;
        r.budgetSeconds = 120;
        SolverJob job;
        job.start(r);
        pause();
        _exit(0);
    }
    // The search is running when the solver's output file exists.
    const std::string outPrefix = "gd-editor-solve-" + std::to_string(editor) + "-";
    auto outFiles = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator("/tmp"))
            if (e.path().filename().string().rfind(outPrefix, 0) == 0) n++;
        return n;
    };
    for (int i = 0; i < 500 && processesWith(lvl) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(processesWith(lvl), 1);
    EXPECT_EQ(outFiles(), 1);
    kill(editor, SIGKILL);
    waitpid(editor, nullptr, 0);
    for (int i = 0; i < 200 && processesWith(lvl) > 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(processesWith(lvl), 0) << "the solver outlived the editor by 2 s";
    removeStaleEditorFiles("data/custom/busy.dat");
    EXPECT_EQ(outFiles(), 0);
    for (const auto& e : fs::directory_iterator("data/custom"))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

// F10 during a search: by the time the search says it stopped (the editor
// quits then), its output file and key script part are gone.
TEST_F(Folder, ACancelledSearchLeavesNoFiles) {
    std::string err;
    const std::string lvl = dir + "/data/custom/busy.dat", keys = dir + "/data/custom/busy.keys";
    ASSERT_EQ(writeTextFile(lvl, formatLevel(busyCave()), &err), 0);
    SolveRequest r;
    r.levelPath = lvl;
    r.keysPath = keys;
    r.solverExe = GDPLAY_EXE;
    r.budgetSeconds = 120;
    SolverJob job;
    job.start(r);
    for (int i = 0; i < 500 && processesWith(lvl) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(processesWith(lvl), 1);
    job.cancel();
    EXPECT_EQ(job.status().state, SearchStatus::Cancelled);
    const std::string mine = "gd-editor-solve-" + std::to_string(getpid()) + "-";
    for (const auto& e : fs::directory_iterator("/tmp"))
        EXPECT_NE(e.path().filename().string().rfind(mine, 0), 0u) << e.path();
    EXPECT_FALSE(fs::exists(solverPartPath(keys)));
}

// A solver that prints nonsense and writes junk: the search failed, the
// good solution already there stays.
TEST_F(Folder, ASolverAnswerIsPlayedBeforeItIsBelieved) {
    std::string err;
    LevelDoc d;
    d.grid[1][1] = ' ';  // a crystal on the floor beside the start
    d.grid[13][1] = 'S';
    d.grid[13][2] = '0';
    const std::string lvl = dir + "/level.dat", keys = dir + "/level.keys";
    ASSERT_EQ(writeTextFile(lvl, formatLevel(d), &err), 0);
    const struct {
        const char* writes;  // shell that fills the key script "$4"
        const char* says;    // what the solver prints
        bool solved;
    } cases[] = {
        {"head -c 5000 /dev/urandom",
         "gdsolve 1 result status=solved steps=999999999999 states=-5 seconds=1 message=x", false},
        {"printf 'L 40\\n'", "gdsolve 1 result status=solved steps=3 states=12 seconds=0.1 message=x", false},
        {"printf 'R 30\\n'",
         "gdsolve 1 result status=solved steps=999999999999 states=-5 seconds=0.1 message=x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writes);
        put(keys, "R 30\n");
        const std::string fake = dir + "/fake";
        put(fake, std::string("#!/bin/sh\n") + c.writes + " > \"$4\"\necho '" + c.says + "'\n");
        chmod(fake.c_str(), 0755);
        SolveRequest r;
        r.levelPath = lvl;
        r.keysPath = keys;
        r.solverExe = fake;
        SolverJob job;
        job.start(r);
        for (int i = 0; i < 1000 && job.running(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SearchStatus s = job.status();
        if (c.solved) {
            EXPECT_EQ(s.state, SearchStatus::Solved) << s.message;
            EXPECT_EQ(s.states, -1);  // not known, never negative
            EXPECT_EQ(s.steps, 1);    // the steps the world took
        } else {
            EXPECT_EQ(s.state, SearchStatus::Failed) << s.message;
            EXPECT_NE(s.message.find("the search failed"), std::string::npos) << s.message;
        }
        EXPECT_EQ(slurp(keys), "R 30\n");  // the good one, whatever happened
    }
}

// kill -9 at random moments while the editor saves a level, adds levels to
// My Levels and exports: every file is whole (old or new), no export is
// half-made, and after the next start no temporary file is left.
TEST_F(Folder, KilledWhileSavingAndExportingLosesNothing) {
    std::string err;
    const std::string a = level("Version A"), b = level("Version B");
    ASSERT_EQ(writeTextFile("data/custom/level01.dat", a, &err), 0);
    ASSERT_EQ(addToList(CUSTOM_LIST, "data/custom/level01.dat", &err), 0);
    std::mt19937 rng(7);
    int added = 0;
    for (int round = 0; round < 30; round++) {
        pid_t editor = fork();
        if (editor == 0) {
            for (int i = 0;; i++) {
                std::string e, m;
                writeTextFile("data/custom/level01.dat", i % 2 ? a : b, &e);
                std::string more =
                    "data/custom/more" + std::to_string(round) + "_" + std::to_string(i) + ".dat";
                writeTextFile(more, a, &e);
                addToList(CUSTOM_LIST, more, &e);
                if (i % 4 == 0) exportLevels(CUSTOM_LIST, "export", &m);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
        kill(editor, SIGKILL);
        waitpid(editor, nullptr, 0);
        std::vector<fs::path> done;
        const std::string now = slurp("data/custom/level01.dat");
        EXPECT_TRUE(now == a || now == b) << "round " << round;
        ListText list;
        ASSERT_EQ(readListFile(CUSTOM_LIST, &list), 0);
        int entries = 0;
        for (const ListLine& l : list.lines) entries += l.entry;
        EXPECT_TRUE(list.hasEnd) << "round " << round;
        EXPECT_GE(entries, added + 1) << "round " << round;  // nothing added before is gone
        added = entries - 1;
        // Every export folder that exists is complete.
        for (const auto& e : fs::directory_iterator(".")) {
            std::string n = e.path().filename();
            if (n.rfind("export", 0) != 0 || n.find(".part") != std::string::npos) continue;
            EXPECT_TRUE(fs::exists(e.path() / "patch.dat")) << n;
            EXPECT_TRUE(fs::exists(e.path() / "data/levels_custom.txt")) << n;
            done.push_back(e.path());
        }
        for (const fs::path& p : done) fs::remove_all(p);
        // The next start.
        removeStaleEditorFiles("data/custom/level01.dat");
        for (const auto& e : fs::recursive_directory_iterator(".")) {
            std::string n = e.path().filename();
            EXPECT_TRUE(n.find(".tmp") == std::string::npos && n.find(".part") == std::string::npos)
                << "round " << round << ": " << e.path();
        }
    }
}

// The window closed from outside (as a signal ends it too): nothing saved,
// the unsaved work kept in the recovery file and offered at the next start.
TEST_F(Folder, UnsavedWorkIsKeptAndOfferedNextTime) {
    LevelDoc painted;
    {
        EditorApp app;
        ASSERT_EQ(app.start(""), 0);
        app.editor().paint(5, 5, '0');
        painted = app.editor().doc();
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        app.frame();
        EXPECT_TRUE(app.quitting());
        app.shutDown();
    }
    EXPECT_FALSE(fs::exists("data/custom/level01.dat"));  // nothing saved unasked
    ASSERT_TRUE(fs::exists(RECOVERY_PATH));
    EditorApp app;
    ASSERT_EQ(app.start(""), 0);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_r;
    SDL_PushEvent(&e);
    app.frame();
    EXPECT_TRUE(app.editor().doc() == painted);
    EXPECT_TRUE(app.editor().modified());
    EXPECT_EQ(app.path(), "data/custom/level01.dat");
    EXPECT_FALSE(fs::exists(RECOVERY_PATH));
    app.shutDown();
}

// SIGTERM, SIGINT and SIGHUP end the editor program within a second, in
// order (exit 0), leaving its scratch folder behind nowhere.
TEST_F(Folder, StopSignalsEndTheEditorWithinASecond) {
    const fs::path game = fs::path(GD_BINARY_DIR) / "game";
    ASSERT_TRUE(fs::exists(game / "game.dat")) << "build the stage target first";
    fs::copy(game / "game.dat", "game.dat");
    fs::copy(game / "data", "data", fs::copy_options::recursive | fs::copy_options::skip_existing);
    const std::string editorExe = std::string(GD_BINARY_DIR) + "/editor/gleamdeep-editor";
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        unlink("editor.log");  // the last run's "new cave" must not count
        pid_t pid = fork();
        if (pid == 0) {
            int out = open("editor.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            execl(editorExe.c_str(), editorExe.c_str(), (char*)nullptr);
            _exit(127);
        }
        for (int i = 0; i < 1000 && slurp("editor.log").find("new cave") == std::string::npos; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(slurp("editor.log").find("new cave"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto t0 = std::chrono::steady_clock::now();
        kill(pid, sig);
        int status = 0;
        pid_t got = 0;
        while ((got = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_EQ(got, pid);
        EXPECT_LT(s, 1.0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const auto& e : fs::directory_iterator(scratchFolder()))
            EXPECT_NE(e.path().filename().string().rfind("gd-editor-" + std::to_string(pid) + "-", 0), 0u)
                << e.path();
    }
}

}  // namespace
