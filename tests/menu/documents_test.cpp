#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "helpers.h"
#include "menu/actions.h"
#include "platform/documents.h"

namespace {

// A stand-in for xdg-open that records its arguments, one per line.
struct FakeOpener {
    std::string oldPath;
    explicit FakeOpener(const ScratchDir& dir, int exitCode = 0) {
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        mkdir("bin", 0755);
        writeFile("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + dir.path +
                                      "/opened.txt\"; done\nexit " + std::to_string(exitCode) + "\n");
        chmod("bin/xdg-open", 0755);
        setenv("PATH", (dir.path + "/bin").c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath.c_str(), 1); }
};

TEST(Documents, PassesOneArgumentWithoutShell) {
    ScratchDir dir;
    FakeOpener opener(dir);
    EXPECT_EQ(openDocument("doc\\rules.html"), 0);
    EXPECT_EQ(openDocument("doc/a b; rm -rf x $(id)"), 0);
    EXPECT_EQ(readFile("opened.txt"), "doc/rules.html\ndoc/a b; rm -rf x $(id)\n");
}

TEST(Documents, MissingOrFailingOpenerIsReported) {
    ScratchDir dir;
    {
        FakeOpener failing(dir, 3);
        testing::internal::CaptureStdout();
        EXPECT_EQ(openDocument("doc/rules.html"), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "I cannot open doc/rules.html\n");
    }
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", dir.path.c_str(), 1);  // no xdg-open there
    testing::internal::CaptureStdout();
    EXPECT_EQ(openDocument("doc/rules.html"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_NE(out.find("xdg-open is not available"), std::string::npos) << out;
}

TEST(Documents, LinkDocumentNamesOnlyWebPagesOrOwnFiles) {
    ScratchDir dir;
    mkdir("doc", 0755);
    struct Case {
        const char* text;
        const char* target;  // null: refused
        const char* says = "";
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://orvane.example/gleamdeep\r\n", "https://orvane.example/gleamdeep"},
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
