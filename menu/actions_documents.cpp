// Opening the rules and the web page from the main menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/gamestate.h"
#include "core/config.h"
#include "core/keys.h"
#include "gfx/video.h"
#include "menu/actions.h"
#include "menu/actions_internal.h"
#include "menu/menu.h"
#include "pack/vfile.h"
#include "platform/documents.h"
#include "platform/linkcheck.h"

// The page named by the link document's first URL= line, when the link check
// allows it.
int linkTarget(const char* linkFile, char* out, int size) {
    PackedFile f = pfOpen(linkFile, "r");
    if (!f) {
        std::printf("I cannot read %s\n", linkFile);
        return 1;
    }
    char line[256];
    int found = 0, refused = 0;
    while (!found && !refused && pfGets(line, sizeof line, f)) {
        if (std::strncmp(line, "URL=", 4) != 0) continue;
        const std::string url = cleanLinkValue(line + 4);
        if (linkTargetAllowed(url) && url.size() < static_cast<size_t>(size)) {
            std::snprintf(out, size, "%s", url.c_str());
            found = 1;
        } else {
            std::printf("I will not open %s\n", url.c_str());
            refused = 1;
        }
    }
    pfClose(f);
    if (!found && !refused) std::printf("%s names no page\n", linkFile);
    return found ? 0 : 1;
}

// What to tell the player when an opener that started ends in failure.
static const char* documentNotice = "";

// Manual and web link: leave full screen so the browser shows, and start it
// without waiting for it.
void showDocument(const char* target, const char* whereToLook) {
    if (options.fullscreen) {
        options.fullscreen = 0;
        setVideoMode();
        saveOptions();
    }
    if (!target || openDocument(target) != 0) showMenuNotice(whereToLook);
    else documentNotice = whereToLook;
}

void checkDocuments() {
    if (reapDocuments() > 0) showMenuNotice(documentNotice);
}
