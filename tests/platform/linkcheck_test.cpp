#include <gtest/gtest.h>

#include "platform/linkcheck.h"

namespace {

TEST(LinkCheck, OnlyWebPagesAndOwnDocumentsPass) {
    struct Case {
        const char* target;
        bool allowed;
    } cases[] = {
        {"https://orvane.example/gleamdeep", true},
        {"http://orvane.example/", true},
        {"doc/rules.html", true},
        {"doc/", true},
        {"doc/../../etc/passwd", false},
        {"doc/a..b.html", false},  // any ".." is refused, not just a parent step
        {"file:///etc/passwd", false},
        {"HTTPS://orvane.example/", false},
        {"ftp://orvane.example/", false},
        {"--help", false},
        {"/etc/passwd", false},
        {"docs/rules.html", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(linkTargetAllowed(c.target), c.allowed) << c.target;
}

TEST(LinkCheck, ValueLosesItsLineEndAndGetsSlashes) {
    EXPECT_EQ(cleanLinkValue("https://orvane.example/ \r\n"), "https://orvane.example/");
    EXPECT_EQ(cleanLinkValue("doc\\rules.html\n"), "doc/rules.html");
    EXPECT_EQ(cleanLinkValue(" doc/a b.html"), " doc/a b.html");  // only the end is trimmed
    EXPECT_EQ(cleanLinkValue("\r\n"), "");
    // Cleaning comes first: a Windows-style parent step is still caught.
    EXPECT_FALSE(linkTargetAllowed(cleanLinkValue("doc\\..\\..\\secret")));
}

}  // namespace
