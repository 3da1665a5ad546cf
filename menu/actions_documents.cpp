// Opening the rules and the web page from the main menu.
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/gamestate.h"
#include "app/config.h"
#include "core/keys.h"
#include "gfx/video.h"
#include "menu/actions.h"
#include "menu/actions_internal.h"
#include "menu/menu.h"
#include "pack/vfile.h"
#include "platform/documents.h"

// The page named by the link document's URL= line, when it is a web address
// or a file inside doc/.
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
        char* url = line + 4;
        size_t n = std::strlen(url);
        while (n > 0 && (url[n - 1] == '\n' || url[n - 1] == '\r' || url[n - 1] == ' ')) url[--n] = 0;
        for (char* c = url; *c; ++c)
            if (*c == '\\') *c = '/';
        bool web = std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0;
        bool local = std::strncmp(url, "doc/", 4) == 0 && !std::strstr(url, "..");
        if ((web || local) && n < static_cast<size_t>(size)) {
            std::snprintf(out, size, "%s", url);
            found = 1;
        } else {
            std::printf("I will not open %s\n", url);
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
    if (!target || openDocument(target) != 0)
        showMenuNotice(whereToLook);
    else
        documentNotice = whereToLook;
}

void checkDocuments() {
    if (reapDocuments() > 0) showMenuNotice(documentNotice);
}

