// The language catalogs: a text found, a text missing (English stays), a
// translation that would change a printf field (refused), UTF-8 shown as
// Latin-1, and the launcher's choice from a desktop locale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/gamestate.h"
#include "core/language.h"
#include "tests/gfx/testdir.h"

TEST(Language, CatalogFallsBackAndKeepsPrintfFields) {
    ScratchDir dir;
    mkdir("data", 0755);
    mkdir("data/lang", 0755);
    writeFile("data/lang/de.txt",
              "# comment\nGAME SAVED\n= SPIEL GESPEICHERT\n\nBACK\n= ZUR\xC3\x9C"
              "CK\n"
              "%d STEPS\n= %s SCHRITTE\n%d OF %d\n= %d VON %d\n= stray line\nKEYS\n");
    Options saved = options;
    forgetCatalogs();
    std::snprintf(options.language, sizeof options.language, "de");
    testing::internal::CaptureStdout();
    EXPECT_STREQ(tr("GAME SAVED"), "SPIEL GESPEICHERT");
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(tr("BACK"),
                 "ZUR\xDC"
                 "CK");                        // Latin-1 for the font
    EXPECT_STREQ(tr("NEW GAME"), "NEW GAME");  // not in the catalog
    EXPECT_STREQ(tr("KEYS"), "KEYS");          // a text without translation
    testing::internal::CaptureStdout();
    forgetCatalogs();
    EXPECT_STREQ(tr("%d STEPS"), "%d STEPS");  // %s for %d would read a number as a pointer
    EXPECT_NE(testing::internal::GetCapturedStdout().find("does not keep its % fields"), std::string::npos);
    EXPECT_STREQ(tr("%d OF %d"), "%d VON %d");

    // A language without a catalog shows English and says so once.
    std::snprintf(options.language, sizeof options.language, "fr");
    testing::internal::CaptureStdout();
    EXPECT_STREQ(tr("GAME SAVED"), "GAME SAVED");
    EXPECT_STREQ(tr("BACK"), "BACK");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No texts for language fr: English is shown\n");
    forgetCatalogs();
    options = saved;

    const struct {
        const char* locale;
        const char* code;
    } locales[] = {{"de_AT.UTF-8", "de"}, {"fr", "fr"}, {"es_ES@euro", "es"}, {"en_GB.UTF-8", "en"},
                   {"desk", "en"},        {"C", "en"},  {"", "en"},           {nullptr, "en"}};
    for (const auto& l : locales)
        EXPECT_STREQ(shippedLanguage(l.locale), l.code) << (l.locale ? l.locale : "null");
    char bad[] = "a\xC3(b\xE2\x82\xAC";  // a broken sequence, a euro sign
    utf8ToLatin1(bad);
    EXPECT_STREQ(bad, "a?(b?");
}
