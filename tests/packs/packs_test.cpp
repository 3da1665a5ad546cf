// Level packs end to end: a pack made with gdpack pack and checked, opened
// through the launcher into a player's folder that already holds My Levels
// and another pack, listed by the game and played to its end in the real
// main loop, its marks and records in the pack's own progress file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/harness.h"
#include "play/levellist.h"
#include "menu/menutype.h"
#include "play/packs.h"
#include "play/solution.h"
#include "play/tapes.h"
#include "pack/levelpack.h"
#include "pack/places.h"
#include "tests/playthrough/staged_game.h"
#include "tools/gdpack/writer.h"

namespace fs = std::filesystem;

namespace {

using namespace staged;

const fs::path SRC = GD_SOURCE_DIR;
const fs::path BIN = GD_BINARY_DIR;

// Enter on `button` of the head menu, then frames until play goes on (the
// level must not step before what was chosen plays it).
void pickToPlay(int button) {
    select(button);
    harness::tapKey(KEY_RETURN);
    for (int i = 0; i < 5 && head() != 0; i++) harness::runFrames(1);
}

// Runs a shell command line made of quoted words; its output goes to `out`.
int shell(const std::string& command, std::string* out) {
    std::string full = command + " 2>&1";
    FILE* p = popen(full.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    out->clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// A temporary folder: the player's game folder inside it, a bare installed
// tree whose game program is a stand-in, the pack's sources.
struct PlayerFolder {
    fs::path root;
    fs::path player;  // <root>/xdg/gleamdeep
    PlayerFolder() {
        std::string tmpl = "/tmp/gd_packs_XXXXXX";
        root = mkdtemp(&tmpl[0]);
        player = root / "xdg" / "gleamdeep";
        fs::create_directories(player.parent_path());
        fs::copy(GAME, player, fs::copy_options::recursive);
        for (const char* f : {"game.cfg", "data/save.dat", "data/records.txt"}) fs::remove(player / f);
        fs::create_directories(root / "inst" / "games");
        fs::create_directories(root / "inst" / "lib" / "games" / "gleamdeep");
        fs::create_directories(root / "inst" / "share" / "games" / "gleamdeep" / "data");
        fs::copy_file(BIN / "dist" / "gleamdeep", root / "inst" / "games" / "gleamdeep");
        writeFile(root / "inst" / "lib" / "games" / "gleamdeep" / "gleamdeep", "#!/bin/sh\nexit 0\n");
        fs::permissions(root / "inst" / "lib" / "games" / "gleamdeep" / "gleamdeep", fs::perms::owner_all);
    }
    ~PlayerFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The launcher as a double-click runs it, with the pack as its argument.
    int launch(const fs::path& pack, std::string* out) {
        return shell("HOME=" + q(root) + " XDG_DATA_HOME=" + q(root / "xdg") + " sh " +
                         q(root / "inst" / "games" / "gleamdeep") + " " + q(pack),
                     out);
    }
};

// A pack of the given levels (shipped level, shipped solution) in-process.
void writePack(const fs::path& out, const std::string& id, const std::string& title,
               const std::vector<std::string>& levels) {
    LevelPack pack;
    pack.manifest.id = id;
    pack.manifest.title = title;
    pack.manifest.author = "Tester";
    for (const std::string& l : levels) {
        PackLevel level;
        level.entry = "levels/" + l + ".dat";
        level.text = readFile(SRC / "assets" / "data" / "level" / (l + ".dat"));
        level.solution = readFile(SRC / "assets" / "solutions" / (l + ".keys"));
        pack.levels.push_back(level);
    }
    std::string error;
    ASSERT_EQ(writeLevelPack(out.string(), pack, &error), 0) << error;
}

TEST(Packs, MadeCheckedOpenedListedAndPlayedToTheEnd) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    PlayerFolder s;
    // What the player has: My Levels and another pack.
    const fs::path myList = s.player / "data" / "levels_custom.txt";
    const fs::path myLevel = s.player / "data" / "custom" / "level01.dat";
    writeFile(myLevel, readFile(SRC / "assets" / "data" / "level" / "easy05.dat"));
    writeFile(myList, "424242 data/custom/level01.dat\nEND\n");
    fs::create_directories(s.player / "packs");
    writePack(s.player / "packs" / "caves.gdpack", "older", "Older Caves", {"easy04"});
    const std::string mineBefore = readFile(myList) + readFile(myLevel);
    const std::string otherBefore = readFile(s.player / "packs" / "caves.gdpack");

    // The new pack from a level list, with gdpack.
    const fs::path src = s.root / "src";
    writeFile(src / "data" / "level" / "first.dat", readFile(SRC / "assets/data/level/easy01.dat"));
    writeFile(src / "data" / "level" / "second.dat", readFile(SRC / "assets/data/level/easy02.dat"));
    writeFile(src / "solutions" / "first.keys", readFile(SRC / "assets/solutions/easy01.keys"));
    writeFile(src / "solutions" / "second.keys", readFile(SRC / "assets/solutions/easy02.keys"));
    writeFile(src / "data" / "levels_caves.txt", "0 data/level/first.dat\n0 data/level/second.dat\nEND\n");
    const fs::path made = s.root / "download" / "caves.gdpack";
    fs::create_directories(made.parent_path());
    std::string out;
    ASSERT_EQ(
        shell(q(BIN / "tools/gdpack/gdpack") + " pack " + q(made) + " " + q(src / "data/levels_caves.txt") +
                  " --title 'Two Caves' --author 'A Friend' --version 3",
              &out),
        0)
        << out;
    ASSERT_EQ(shell(q(BIN / "tools/gdpack/gdpack") + " check --game " + q(GAME) + " " + q(made), &out), 0)
        << out;
    EXPECT_NE(out.find("\n2 passed, 0 failed\n"), std::string::npos) << out;

    // Opened through the launcher: a different pack already has its name, so
    // it comes in numbered; opening it again adds nothing.
    ASSERT_EQ(s.launch(made, &out), 0) << out;
    const fs::path installed = s.player / "packs" / "caves-2.gdpack";
    ASSERT_TRUE(fs::exists(installed)) << out;
    EXPECT_EQ(readFile(installed), readFile(made));
    ASSERT_EQ(s.launch(made, &out), 0) << out;
    EXPECT_NE(out.find("installed already"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(s.player / "packs" / "caves-3.gdpack"));
    EXPECT_EQ(readFile(s.player / "packs" / "caves.gdpack"), otherBefore);

    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(s.player.c_str()), 0);
    ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 500));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("pack packs/caves-2.gdpack: Two Caves, 2 levels\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pack packs/caves.gdpack: Older Caves, 1 levels\n"), std::string::npos) << out;
    ASSERT_EQ(levelPacks().size(), 2u);

    // NEW GAME, PACKS, the new pack, its first level.
    select(1);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), MenuType::SelectScenario);
    select(ScenarioButton::Packs);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), MenuType::SelectPack);
    levelSelectIndex = findLevelPack("two-caves");
    ASSERT_GE(levelSelectIndex, 0);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), MenuType::SelectLevel);
    ASSERT_EQ(levelList.levelCount, 2);
    EXPECT_STREQ(levelList.entries[0].path, "pack:two-caves/levels/first.dat");
    levelSelectIndex = 0;
    harness::tapKey(KEY_RETURN);
    for (int i = 0; i < 5 && head() != 0; i++) harness::runFrames(1);
    ASSERT_EQ(head(), 0);
    EXPECT_EQ(game.scenario, PACK_SCENARIO);
    EXPECT_STREQ(game.packId, "two-caves");

    const char* const keys[] = {"easy01", "easy02"};
    for (int level = 0; level < 2; level++) {
        KeyScript script;
        std::string error;
        ASSERT_EQ(loadKeyScript((SRC / "assets/solutions" / (std::string(keys[level]) + ".keys")).c_str(),
                                &script, &error),
                  0)
            << error;
        playScript(script);
        ASSERT_EQ(head(), level == 0 ? MenuType::EndOfLevel : MenuType::EndOfGame) << "level " << level;
        tap(KEY_RETURN);
        ASSERT_EQ(head(), 0);
    }

    // Marks and records in the pack's own file, nowhere else.
    std::istringstream progress(readFile(s.player / "data" / "packs" / "two-caves.txt"));
    for (int level = 0; level < 2; level++) {
        int32_t check = 0, steps = 0, ms = 0;
        std::string entry;
        progress >> check >> entry >> steps >> ms;
        EXPECT_EQ(entry, level == 0 ? "levels/first.dat" : "levels/second.dat");
        EXPECT_EQ(check, levelCheckValue(levelList.entries[level].title)) << entry;
        EXPECT_GT(steps, 0) << entry;
        EXPECT_GT(ms, 0) << entry;
    }
    EXPECT_EQ(readFile(s.player / "data" / "records.txt").find("pack:"), std::string::npos);

    // SHOW SOLUTION plays the pack's own solution of the level.
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), MenuType::InGame);
    ASSERT_EQ(game.menuHead->buttons[InGameButton::ShowSolution].defined, 1);
    pickToPlay(InGameButton::ShowSolution);
    ASSERT_TRUE(watching(game.currentLevel));
    ASSERT_TRUE(harness::runUntil([] { return !watching(game.currentLevel); }, 20000, STEP_MS));
    EXPECT_GT(lastWatchCompletedAt, 0);
    EXPECT_STREQ(menuNotice, "THAT WAS THE SOLUTION: YOUR TURN");

    // A quick save in the pack names it; with the pack gone, loading it says
    // so and changes nothing.
    chord(KEY_LCTRL, KEY_S);
    // Where the launcher's map of the player's files puts the quick save.
    const fs::path savePath = fs::absolute(playerPlace("data/save.dat"));
    const std::string save = readFile(savePath);
    EXPECT_NE(save.find("\nSCENARIO 8\nPACK two-caves\n"), std::string::npos) << save;
    EXPECT_EQ(harness::stop(), 0);
    fs::remove(installed);
    testing::internal::CaptureStdout();
    ASSERT_EQ(harness::start(s.player.c_str()), 0);
    ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 500));
    select(MainButton::Continue);
    tap(KEY_RETURN);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("pack two-caves, which is gone"), std::string::npos) << out;
    EXPECT_EQ(head(), MenuType::Main);
    EXPECT_STREQ(menuNotice, "THE SAVED GAME'S LEVEL PACK IS GONE");
    EXPECT_EQ(readFile(savePath), save);
    EXPECT_EQ(harness::stop(), 0);
    EXPECT_EQ(readFile(myList) + readFile(myLevel), mineBefore) << "My Levels must stay as they were";
    EXPECT_EQ(readFile(s.player / "packs" / "caves.gdpack"), otherBefore);
}

}  // namespace

namespace {

using namespace staged;

// From anywhere to the first easy level, started fresh from the level list.
void startFirstEasyLevel() {
    for (int i = 0; i < 8 && head() != MenuType::Main; i++) {
        if (head() == MenuType::EndOfLevel || head() == MenuType::EndOfGame) tap(KEY_RETURN);
        if (head() == 0) tap(KEY_ESCAPE);
        if (head() == MenuType::InGame) {
            select(InGameButton::MainMenu);
            tap(KEY_RETURN);
        } else if (head() != MenuType::Main && head() != 0) {
            tap(KEY_ESCAPE);
        }
    }
    ASSERT_EQ(head(), MenuType::Main);
    select(MainButton::NewGame);
    tap(KEY_RETURN);
    select(1);
    tap(KEY_RETURN);
    ASSERT_EQ(head(), MenuType::SelectLevel);
    levelSelectIndex = 0;
    harness::tapKey(KEY_RETURN);
    for (int i = 0; i < 5 && head() != 0; i++) harness::runFrames(1);
    ASSERT_EQ(head(), 0);
}

KeyScript script(const std::string& text) {
    KeyScript k;
    std::string error;
    EXPECT_EQ(parseKeyScript(text.c_str(), &k, &error), 0) << error;
    return k;
}

TEST(Tapes, BestRunKeptReplayedAndWatched) {
    ASSERT_TRUE(fs::exists(GAME / "game.dat")) << "build the stage target first";
    Copy copy("gd_tapes");
    const std::string solution = readFile(SRC / "assets/solutions/easy01.keys");
    // Two cells left and back first: the same end, more steps walked.
    const std::string detour = "L 20 R 20\n" + solution;
    const fs::path tape = copy.dir / "data" / "tapes" / "easy01.keys";

    ASSERT_EQ(harness::start(copy.dir.c_str()), 0);
    ASSERT_TRUE(harness::runUntil([] { return game.menuHead != nullptr; }, 500));
    auto playRun = [&](const std::string& keys) {
        startFirstEasyLevel();
        playScript(script(keys));
        ASSERT_EQ(head(), MenuType::EndOfLevel);
    };
    playRun(detour);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(tape));
    const std::string first = readFile(tape);
    LevelRecord worse, best;
    ASSERT_TRUE(readTapeHeader(tape.string(), &worse)) << first;

    // The tape is a key script gdplay run completes the level with.
    std::string out;
    ASSERT_EQ(shell("cd " + q(copy.dir) + " && " + q(BIN / "tools/gdplay/gdplay") +
                        " run data/level/easy01.dat " + q(tape),
                    &out),
              0)
        << out;
    EXPECT_EQ(out.rfind("completed at step ", 0), 0u) << out;

    playRun(solution);  // fewer steps: replaces it
    if (HasFatalFailure()) return;
    ASSERT_TRUE(readTapeHeader(tape.string(), &best));
    EXPECT_LT(best.steps, worse.steps);
    const std::string second = readFile(tape);
    EXPECT_NE(second, first);
    playRun(detour);  // worse again: the best stays
    if (HasFatalFailure()) return;
    EXPECT_EQ(readFile(tape), second);

    ASSERT_EQ(shell("cd " + q(copy.dir) + " && " + q(BIN / "tools/gdplay/gdplay") +
                        " run data/level/easy01.dat " + q(tape),
                    &out),
              0)
        << out;
    long endStep = std::strtol(out.c_str() + std::strlen("completed at step "), nullptr, 10);
    ASSERT_GT(endStep, 0) << out;

    // WATCH MY BEST in the in-game menu plays it to the same end step.
    startFirstEasyLevel();
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), MenuType::InGame);
    ASSERT_EQ(game.menuHead->buttons[InGameButton::WatchMyBest].defined, 1);
    pickToPlay(InGameButton::WatchMyBest);
    ASSERT_EQ(head(), 0);
    ASSERT_TRUE(watchingBest());
    ASSERT_TRUE(harness::runUntil([] { return !watchingBest(); }, 20000, STEP_MS));
    EXPECT_EQ(lastWatchCompletedAt, endStep);
    EXPECT_STREQ(menuNotice, "THAT WAS YOUR BEST: YOUR TURN");

    // A tape that no longer completes the level (here cut short) is said to
    // be so, and not played.
    writeFile(tape, "# best: 1 steps 20 ms\nR 5\n");
    tap(KEY_ESCAPE);
    ASSERT_EQ(head(), MenuType::InGame);
    pickToPlay(InGameButton::WatchMyBest);
    EXPECT_FALSE(watchingBest());
    EXPECT_STREQ(menuNotice, "YOUR BEST RUN NO LONGER FINISHES THIS LEVEL");
    EXPECT_EQ(harness::stop(), 0);
}

}  // namespace

namespace {

// Two copies of the game in one folder: what the other wrote to the pack's
// progress file since is merged, never lost.
TEST(PackProgress, MergesWhatAnotherCopyWrote) {
    Copy copy("gd_packprogress");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(copy.dir.c_str()), 0);
    fs::create_directories("packs");
    writePack("packs/three.gdpack", "three", "Three", {"easy01", "easy02", "easy03"});
    testing::internal::CaptureStdout();
    scanLevelPacks();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(openLevelPack(findLevelPack("three")), 0) << out;
    const std::string t1 = levelList.entries[1].title;

    // Meanwhile the other copy finished level 2 and set a record on level 3,
    // and knows a level this version of the pack no longer has.
    fs::create_directories("data/packs");
    writeFile("data/packs/three.txt", "0 levels/easy01.dat\n" + std::to_string(levelCheckValue(t1.c_str())) +
                                          " levels/easy02.dat 90 5000\n0 levels/easy03.dat 40 900\n"
                                          "77 levels/old.dat 5 6\nEND\n");
    levelList.entries[0].completed = 1;
    LevelRecord run;
    run.level = levelList.entries[1].path;
    run.steps = 80;
    run.ms = 6000;
    EXPECT_EQ(writePackProgress(&run), 1);  // fewer steps, not a shorter time
    EXPECT_EQ(levelList.entries[1].completed, 1);
    std::istringstream in(readFile("data/packs/three.txt"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << readFile("data/packs/three.txt");
    EXPECT_EQ(lines[0], std::to_string(levelCheckValue(levelList.entries[0].title)) + " levels/easy01.dat");
    EXPECT_EQ(lines[1], std::to_string(levelCheckValue(t1.c_str())) + " levels/easy02.dat 80 5000");
    EXPECT_EQ(lines[2], "0 levels/easy03.dat 40 900");
    EXPECT_EQ(lines[3], "77 levels/old.dat 5 6");
    EXPECT_EQ(lines[4], "END");
    refreshPackProgress();
    EXPECT_EQ(levelPacks()[size_t(findLevelPack("three"))].done, 2);
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace

namespace {

// The headless player opens a level inside a pack by its name or its number;
// anything else is refused with a message that lists the pack's levels.
TEST(PackTools, RunOpensALevelInsideAPack) {
    PlayerFolder s;
    const fs::path pack = s.root / "caves.gdpack";
    writePack(pack, "caves", "Caves", {"easy01", "easy02"});
    const std::string keys = q(SRC / "assets/solutions/easy02.keys");
    const std::string p = pack.string();
    const struct {
        std::string level;
        int rc;
        std::string said;
    } cases[] = {
        {p + ":easy02", 0, "completed at step "},
        {p + ":easy02.dat", 0, "completed at step "},
        {p + ":levels/easy02.dat", 0, "completed at step "},
        {p + ":2", 0, "completed at step "},
        {p + ":easy01", 1, "unfinished after "},  // another level: the keys do not solve it
        {p + ":nothing", 2, p + ": the pack holds no level nothing; it holds:\n  1 easy01\n  2 easy02\n"},
        {p + ":3", 2, "holds no level 3;"},
        {p, 2, p + ": which level?"},
        {(s.root / "gone.gdpack").string() + ":easy01", 2, "cannot open the level pack: unreadable"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(shell(q(BIN / "tools/gdplay/gdplay") + " run " + q(c.level) + " " + keys, &out), c.rc)
            << c.level;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.level << ":\n" << out;
    }
    // show reads it the same way.
    std::string out;
    EXPECT_EQ(shell(q(BIN / "tools/gdplay/gdplay") + " show " + q(p + ":2") + " " + keys, &out), 0) << out;
    EXPECT_NE(out.find("completed at step "), std::string::npos) << out;
}

// The tools' usage names the program as it was started: installed, it is
// gleamdeep-play and gleamdeep-pack.
TEST(PackTools, UsageNamesTheProgramAsInstalled) {
    PlayerFolder s;
    const struct {
        fs::path program;
        const char* installed;
        const char* args;
    } tools[] = {{BIN / "tools/gdplay/gdplay", "gleamdeep-play", ""},
                 {BIN / "tools/gdplay/gdplay", "gleamdeep-play", " run"},
                 {BIN / "tools/gdplay/gdplay", "gleamdeep-play", " solve"},
                 {BIN / "tools/gdpack/gdpack", "gleamdeep-pack", ""}};
    for (const auto& t : tools) {
        const fs::path link = s.root / t.installed;
        fs::remove(link);
        fs::create_symlink(t.program, link);
        std::string out;
        EXPECT_EQ(shell(q(link) + t.args, &out), 2) << t.installed << t.args;
        EXPECT_NE(out.find(std::string("usage: ") + t.installed + " "), std::string::npos) << out;
        EXPECT_EQ(out.find(" gdplay "), std::string::npos) << out;
        EXPECT_EQ(out.find(" gdpack "), std::string::npos) << out;
    }
}

}  // namespace
