// Where music looks for a General MIDI soundfont: FluidSynth's configured
// default first, then sounds/sf2/ under the XDG data folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/midi_synth.h"

namespace {

std::vector<std::string> under(const std::vector<std::string>& dirs) {
    std::vector<std::string> out;
    for (const std::string& d : dirs)
        for (const char* n : {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2"})
            out.push_back(d + "/sounds/sf2/" + n);
    return out;
}

std::vector<std::string> plus(std::string first, std::vector<std::string> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

TEST(SoundFontSearch, FollowsFluidSynthThenTheXdgDataFolders) {
    struct Case {
        const char *fluid, *dataHome, *home, *dataDirs;
        std::vector<std::string> expected;
    } cases[] = {
        // Nothing set: the base directory defaults.
        {nullptr, nullptr, nullptr, nullptr, under({"/usr/local/share", "/usr/share"})},
        {"/etc/sf2/gm.sf2", nullptr, "/home/p", nullptr,
         plus("/etc/sf2/gm.sf2", under({"/home/p/.local/share", "/usr/local/share", "/usr/share"}))},
        // XDG_DATA_HOME wins over HOME; relative entries and empty ones are skipped.
        {"", "/d/home/", "/home/p", "/opt/share:rel/share::/usr/share",
         under({"/d/home", "/opt/share", "/usr/share"})},
        {nullptr, "relative", "/home/p", "",
         under({"/home/p/.local/share", "/usr/local/share", "/usr/share"})},
        // FluidSynth's default already on the list is tried once, first.
        {"/usr/share/sounds/sf2/TimGM6mb.sf2",
         nullptr,
         nullptr,
         "/usr/share",
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundFontSearchPaths(c.fluid, c.dataHome, c.home, c.dataDirs), c.expected)
            << (c.dataDirs ? c.dataDirs : "(no XDG_DATA_DIRS)");
}

TEST(SoundFontSearch, TheFoundFontIsOnTheList) {
    const char* found = findSoundFont();
    if (!found) GTEST_SKIP() << "no General MIDI soundfont installed";
    EXPECT_NE(soundFontPaths().find(found), std::string::npos);
}

}  // namespace
