// In the browser a document or web address opens in a new tab of the page's
// own browser; there is no opener process to collect.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/documents.h"
#include "platform/midi_out.h"

int openDocument(const char* target) {
    if (!target || !*target) return 1;
    std::string arg(target);
    for (char& c : arg)
        if (c == '\\') c = '/';
    // noopener: the new page gets no handle on the game's.
    int opened =
        EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, arg.c_str());
    // With noopener the browser answers null even when the tab opened.
    (void)opened;
    std::printf("Opened %s in a new tab\n", arg.c_str());
    return 0;
}

int reapDocuments() { return 0; }
int documentsRunning() { return 0; }

// The songs are the page's (see audio/music_web.cpp): no synthesizer to release.
void midiOutShutdown() {}
