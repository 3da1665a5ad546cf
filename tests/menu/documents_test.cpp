#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "helpers.h"
#include "menu/actions.h"
#include "platform/documents.h"

namespace {

// Collects the openers (they run in real time); the failures seen.
int reapAll() {
    int failed = 0;
    // 500 rounds of 10 ms give the openers about 5 seconds; one that hangs then fails the check
    // below instead of blocking the run.
    for (int i = 0; i < 500 && documentsRunning() > 0; i++) {
        // Each call returns just the failures it collected itself, so they are added up.
        failed += reapDocuments();
        if (documentsRunning() > 0) usleep(10000);
    }
    EXPECT_EQ(documentsRunning(), 0);
    return failed;
}

TEST(Documents, PassesOneArgumentWithoutShell) {
    ScratchDir dir;
    FakeOpener opener(dir);
    EXPECT_EQ(openDocument("doc\\rules.html"), 0);
    // A shell would split this at the spaces and the semicolon and run $(id). It has to arrive as
    // one unchanged line.
    EXPECT_EQ(openDocument("doc/a b; rm -rf x $(id)"), 0);
    EXPECT_EQ(reapAll(), 0);
    std::string opened = readFile("opened.txt");  // in either order
    EXPECT_NE(opened.find("doc/rules.html\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("doc/a b; rm -rf x $(id)\n"), std::string::npos) << opened;
}

// The opener runs on while the game goes on: it only finishes once the
// test, after openDocument returned, lets it.
TEST(Documents, OpeningDoesNotWait) {
    ScratchDir dir;
    FakeOpener opener(
        dir, 0,
        "i=0; while [ ! -e \"" + dir.path + "/go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n");
    ASSERT_EQ(openDocument("doc/rules.html"), 0);
    EXPECT_EQ(reapDocuments(), 0);
    EXPECT_EQ(documentsRunning(), 1);
    EXPECT_FALSE(std::ifstream("opened.txt").good());
    writeFile("go", "");
    EXPECT_EQ(reapAll(), 0);
    EXPECT_EQ(readFile("opened.txt"), "doc/rules.html\n");
}

// What the opener prints (a browser's warnings) stays out of the game's log.
TEST(Documents, OpenerOutputStaysOutOfTheLog) {
    ScratchDir dir;
    FakeOpener opener(dir, 0, "echo browser noise; echo browser error >&2\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(openDocument("doc/rules.html"), 0);
    EXPECT_EQ(reapAll(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile("opened.txt"), "doc/rules.html\n");
}

TEST(Documents, MissingOrFailingOpenerIsReported) {
    ScratchDir dir;
    {
        FakeOpener failing(dir, 3);
        // A failing opener does start, so its failure shows only when it is reaped. A missing one
        // is reported by openDocument itself, which returns 1.
        EXPECT_EQ(openDocument("doc/rules.html"), 0);  // started
        testing::internal::CaptureStdout();
        EXPECT_EQ(reapAll(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot open doc/rules.html\n");
    }
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", dir.path.c_str(), 1);  // no xdg-open there
    testing::internal::CaptureStdout();
    EXPECT_EQ(openDocument("doc/rules.html"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    // Restored before the checks and before dir is destroyed, since its clean-up finds rm through
    // PATH.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_NE(out.find("xdg-open is not available"), std::string::npos) << out;
    EXPECT_EQ(documentsRunning(), 0);
}

TEST(Documents, LinkDocumentNamesOnlyWebPagesOrOwnFiles) {
    ScratchDir dir;
    mkdir("doc", 0755);
    struct Case {
        const char* text;
        const char* target;  // null: refused
        const char* says = "";
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://orvane.example/gleamdeep\r\n",
         "https://orvane.example/gleamdeep"},
        {"URL=http://orvane.example/\n", "http://orvane.example/"},
        {"URL=doc\\rules.html\n", "doc/rules.html"},
        {"URL=doc/../../etc/passwd\n", nullptr},
        {"URL=file:///etc/passwd\n", nullptr, "I will not open file:///etc/passwd\n"},
        {"URL=--help\n", nullptr},
        {"[InternetShortcut]\n", nullptr, "doc/orvane.url names no page\n"},
    };
    for (const Case& c : cases) {
        writeFile("doc/orvane.url", c.text);
        char out[256] = "";
        testing::internal::CaptureStdout();
        int r = linkTarget("doc/orvane.url", out, sizeof out);
        std::string said = testing::internal::GetCapturedStdout();
        if (*c.says) {
            EXPECT_EQ(said, c.says);
        }
        if (c.target) {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_STREQ(out, c.target);
        } else {
            EXPECT_EQ(r, 1) << c.text;
        }
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(linkTarget("doc/none.url", nullptr, 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot read doc/none.url\n");
}

}  // namespace
