#include "editor/app.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/config.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/soundsystem.h"
#include "frontend/boot.h"
#include "frontend/input.h"
#include "frontend/worldevents.h"
#include "core/clock.h"
#include "core/gamestate.h"
#include "core/keys.h"
#include "editor/files.h"
#include "gfx/cells.h"
#include "gfx/fonts.h"
#include "gfx/gamescreen.h"
#include "gfx/video.h"
#include "pack/archive.h"
#include "pack/vfile.h"
#include "world/level.h"
#include "world/player.h"
#include "gfx/gametick.h"
#include "world/tick.h"

namespace {

// Layout: the grid at three quarters of its size, the palette beside it,
// properties under the palette, messages under the grid.
constexpr int GRID_X = 0, GRID_Y = 0, CELL_PX = 30;
// Six columns of 31 pixels from x 606 end at 792, inside the 800-pixel picture. drawPalette
// multiplies by these numbers while editMouse and drawSide divide by them, so a changed layout has
// to go through the constants.
constexpr int PAL_X = 606, PAL_Y = 4, PAL_PX = 31, PAL_COLS = 6;
constexpr int SIDE_X = 604;
constexpr int BOTTOM_Y = 454;

// The M key walks this array in order and finds its place by comparing the document's music with
// these strings.
const char* const SONGS[] = {
    "data/music/cavern.mid",  "data/music/glimmer.mid",   "data/music/deepdark.mid",
    "data/music/pursuit.mid", "data/music/machinery.mid", "data/music/inverted.mid",
};

uint32_t rgb(int r, int g, int b) { return SDL_MapRGB(game.screen->format, Uint8(r), Uint8(g), Uint8(b)); }

// Negative sizes are clamped because they would wrap in the unsigned 16-bit fields: -2 would
// become 65534. SDL clips the rectangle to the surface and may change r, which is a local copy.
void fill(int x, int y, int w, int h, uint32_t c) {
    SDL_Rect r{Sint16(x), Sint16(y), Uint16(std::max(0, w)), Uint16(std::max(0, h))};
    SDL_FillRect(game.screen, &r, c);
}

// The border lies inside the rectangle, so a second frame moved in by 1 and made 2 smaller
// thickens it to two pixels, as drawGrid does for lint marks and drawPalette for the brush.
void frameRect(int x, int y, int w, int h, uint32_t c) {
    fill(x, y, w, 1, c);
    fill(x, y + h - 1, w, 1, c);
    fill(x, y, 1, h, c);
    fill(x + w - 1, y, 1, h, c);
}

// Nearest-neighbour copy of a rectangle at another size; pixels of the
// source's colour key are skipped when `keyed`.
void scaleBlit(SDL_Surface* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, bool keyed) {
    // The target is whatever game.screen points to now, so smallText and drawGrid put the real
    // screen back before they call this.
    SDL_Surface* dst = game.screen;
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // Pixels are copied as raw bytes with no format conversion, so surfaces of different pixel
    // sizes are refused.
    if (src->format->BytesPerPixel != dst->format->BytesPerPixel) return;
    const int bpp = src->format->BytesPerPixel;
    const uint32_t key = src->format->colorkey;
    // SDL allows access to pixels between lock and unlock. The early returns stand above the locks
    // and the loops leave rows and pixels only by continue, so both surfaces are unlocked again.
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < dh; y++) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        // Integer scaling picks the source row. When 600 rows shrink to 450, target rows 0, 1, 2,
        // 3 read source rows 0, 1, 2, 4. Rows outside either surface are skipped, which does the
        // clipping.
        int fy = sy + y * sh / dh;
        if (fy < 0 || fy >= src->h) continue;
        const uint8_t* srow = static_cast<const uint8_t*>(src->pixels) + fy * src->pitch;
        uint8_t* drow = static_cast<uint8_t*>(dst->pixels) + ty * dst->pitch;
        for (int x = 0; x < dw; x++) {
            int tx = dx + x, fx = sx + x * sw / dw;
            if (tx < 0 || tx >= dst->w || fx < 0 || fx >= src->w) continue;
            // Starts at zero because a 16-bit pixel fills just two of the four bytes, and
            // leftovers in the others would spoil the comparison with the colour key.
            uint32_t px = 0;
            std::memcpy(&px, srow + fx * bpp, size_t(bpp));
            if (keyed && px == key) continue;
            std::memcpy(drow + tx * bpp, &px, size_t(bpp));
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

// The picture a grid byte shows in graphic set `set`, as the level reader
// maps it.
int pictureFor(char ch, int set) {
    return gridCharPicture(static_cast<unsigned char>(ch), set, options.playerFigure != 0);
}

unsigned ticks() { return SDL_GetTicks(); }

}  // namespace

// Small text: the game's 32-pixel font drawn into a scratch surface and
// shrunk to half size.
static SDL_Surface* gTextSurf = nullptr;
// Points game.screen at the scratch strip, draws the text there, restores the screen and blits the
// strip at half size. The cut at 100 characters keeps the width used here, 100 * 16 + 16 = 1616,
// within the strip's 1664 pixels. Font 1 is left selected afterwards.
static void smallText(int x, int y, int font, const std::string& s) {
    if (!gTextSurf || s.empty()) return;
    SDL_Surface* screen = game.screen;
    // The strip is filled with magenta and magenta is made its colour key, so scaleBlit copies the
    // letters and leaves the background behind them alone.
    uint32_t key = SDL_MapRGB(gTextSurf->format, 255, 0, 255);
    SDL_FillRect(gTextSurf, nullptr, key);
    SDL_SetColorKey(gTextSurf, SDL_SRCCOLORKEY, key);
    game.screen = gTextSurf;
    selectFont(font);
    std::string t = s.substr(0, 100);
    // The text goes through "%s" because titles and paths may hold percent signs, which must not
    // be read as format directives.
    drawText(0, 0, "%s", t.c_str());
    selectFont(1);
    game.screen = screen;
    int w = int(t.size()) * 16 + 16;
    scaleBlit(gTextSurf, 0, 0, std::min(w, gTextSurf->w), 32, x, y, std::min(w, gTextSurf->w) / 2, 16, true);
}

int EditorApp::start(const std::string& path) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    // The player's own options: the same window scale, figure, music and
    // volumes as the game (the editor never writes them but for the
    // window-scale keys, as the game does).
    if (startFrontEnd() != 0) return -1;
    options.showFps = 0;
    SDL_WM_SetCaption("Gleamdeep level editor", "gleamdeep-editor");
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableUNICODE(1);
    game.player = new Player;
    level_ = new Level;
    SDL_PixelFormat* f = game.screen->format;
    canvas_ = SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, f->BitsPerPixel, f->Rmask,
                                   f->Gmask, f->Bmask, f->Amask);
    textSurf_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 1664, 32, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                     f->Amask);
    gTextSurf = textSurf_;

    // What an editor that was killed left behind goes first.
    removeStaleEditorFiles(path);
    std::string tmpl = scratchFolder() + "/gd-editor-" + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> dir(tmpl.begin(), tmpl.end());
    dir.push_back(0);
    if (mkdtemp(dir.data())) workDir_ = dir.data();

    // Decoration pictures: Cells 221-249 that are not a frame of another's
    // animation.
    for (int n = 221; n <= 249; n++) {
        bool frame = false;
        for (int m = 221; m <= 249 && !frame; m++)
            for (int i = 0; m != n && i < cellTable[m].frameCount && i < CELL_MAX_FRAMES; i++)
                if (cellTable[m].frames[i] == n) frame = true;
        if (!frame && cellTable[n].bitmap > 0) decoCells_.push_back(n);
    }

    if (!path.empty()) openLevel(path);
    else newLevel();
    if (workDir_.empty()) say("no scratch folder in " + scratchFolder() + ": play and search are off");
    // Work a signal or a closed window interrupted: offered, never forced.
    if (readRecovery(&recoveredPath_, &recoveredText_) == 0) overlay_ = Recover;
    lastTicks_ = ticks();
    return 0;
}

void EditorApp::keepUnsavedWork() {
    if (!ed_.modified()) return;
    if (keepRecovery(path_, formatLevel(ed_.doc())) == 0)
        std::printf("unsaved changes of %s kept in %s\n", path_.c_str(), RECOVERY_PATH);
}

void EditorApp::restoreRecovered() {
    LevelDoc doc, saved;
    std::string err;
    if (parseLevel(recoveredText_, &doc, &err) != 0) {
        say("the unsaved work cannot be read: " + err);
        return;
    }
    solver_.cancel();
    // The file as saved, where there is one, so the work shows as unsaved.
    if (loadLevelDoc(recoveredPath_, &saved, &err) != 0) saved = LevelDoc();
    ed_.reset(saved);
    ed_.replace(doc);
    path_ = recoveredPath_;
    dropRecovery();
    say("restored the unsaved work of " + path_ + " (CTRL+S saves it)");
}

void EditorApp::shutDown() {
    solver_.cancel();
    stopMusic();
    if (level_) {
        freeLevel(level_, &events_);
        playWorldEvents(&events_);
        delete level_;
        level_ = nullptr;
    }
    game.currentLevel = nullptr;
    if (canvas_) SDL_FreeSurface(canvas_);
    if (textSurf_) SDL_FreeSurface(textSurf_);
    canvas_ = textSurf_ = gTextSurf = nullptr;
    if (!workDir_.empty()) removeFolder(workDir_);
    stopFrontEnd();
}

// A new message replaces the one on show, and its six seconds start from now. drawBottom stops
// drawing it when they are over.
void EditorApp::say(const std::string& s) {
    status_ = s;
    statusUntil_ = ticks() + 6000;
    std::printf("%s\n", s.c_str());
}

void EditorApp::newLevel() {
    ed_.reset(LevelDoc());
    path_ = freeLevelPath();
    onDisk_ = false;
    say("new cave: " + path_);
}

void EditorApp::openLevel(const std::string& p) {
    LevelDoc d;
    std::string err;
    if (loadLevelDoc(p, &d, &err) != 0) {
        say(err);
        if (path_.empty()) newLevel();
        return;
    }
    ed_.reset(d);
    path_ = p;
    onDisk_ = true;
    say("opened " + p);
}

void EditorApp::save(bool confirmed) {
    if (!confirmed && !lintDoc(ed_.doc()).empty()) {
        overlay_ = ConfirmSave;
        return;
    }
    std::string err;
    ensureFolderFor(path_);
    if (writeTextFile(path_, formatLevel(ed_.doc()), &err) != 0) {
        say(err + " (nothing saved)");
        return;
    }
    ed_.markSaved();
    onDisk_ = true;
    std::string listNote;
    // The game reads list paths relative to its folder, at most 79 characters.
    if (path_.rfind("data/", 0) != 0 || path_.find("..") != std::string::npos || path_.size() > 79)
        listNote = "; not in My Levels (only levels under data/ can be)";
    else if (addToList(CUSTOM_LIST, path_, &err) != 0) listNote = "; " + err;
    say("saved " + path_ + listNote);
}

void EditorApp::exportList() {
    std::string msg;
    if (exportLevels(CUSTOM_LIST, "export", &msg) == 0) say("exported to " + msg);
    else say(msg);
}

void EditorApp::exportPack() {
    std::string msg;
    if (exportLevelPack(CUSTOM_LIST, packTitle_, packAuthor_, "export", &msg) == 0) say("level pack " + msg);
    else say(msg);
}

bool EditorApp::cellAtMouse(int mx, int my, int* col, int* row) const {
    if (mx < GRID_X || my < GRID_Y || mx >= GRID_X + CELL_PX * EDIT_COLS ||
        my >= GRID_Y + CELL_PX * EDIT_ROWS)
        return false;
    *col = (mx - GRID_X) / CELL_PX;
    *row = (my - GRID_Y) / CELL_PX;
    return true;
}

void EditorApp::startSolve() {
    std::string err;
    std::string lp = workDir_ + "/solve.dat";
    if (workDir_.empty() || writeTextFile(lp, formatLevel(ed_.doc()), &err) != 0) {
        if (workDir_.empty()) err = "no scratch folder for the search";
        say(err);
        return;
    }
    SolveRequest r;
    r.levelPath = lp;
    r.keysPath = keysPathFor(path_);
    r.solverExe = programBeside("gdplay", "../tools/gdplay/gdplay");
    r.budgetSeconds = 60;
    ensureFolderFor(r.keysPath);
    solver_.start(r);
    solveRev_ = ed_.revision();
    solveWanted_ = true;
}

// --- play ---------------------------------------------------------------

// Plays what the world asked for; the preview's loads leave the songs alone
// (songs play in play and when previewed).
void EditorApp::playEvents(bool music) {
    // Removes the music requests and keeps the other events in order, so the sounds and picture
    // changes of a load still take effect.
    if (!music) {
        std::vector<WorldEvent>& l = events_.list;
        l.erase(std::remove_if(l.begin(), l.end(),
                               [](const WorldEvent& e) {
                                   return e.type == WorldEvent::MusicStart || e.type == WorldEvent::MusicStop;
                               }),
                l.end());
    }
    playWorldEvents(&events_);
}

void EditorApp::beginPlay(bool playback) {
    if (playback) {
        SearchStatus st = solver_.status();
        std::string kp = st.state == SearchStatus::Solved ? st.keysPath : keysPathFor(path_);
        std::string err;
        if (loadKeyScript(kp.c_str(), &script_, &err) != 0) {
            say("no solution to play back: " + err);
            return;
        }
        scriptStep_ = 0;
        paused_ = false;
        speed_ = 1;
        stepDebt_ = 0;
    }
    std::string err, lp = workDir_ + "/preview.dat";
    if (workDir_.empty() || writeTextFile(lp, formatLevel(ed_.doc()), &err) != 0) {
        if (workDir_.empty()) err = "no scratch folder to play in";
        say(err);
        return;
    }
    clearKeyState();
    freeLevel(level_, &events_);
    playEvents(false);
    *game.player = Player();
    game.scenario = 0;
    game.levelIndex = 0;
    int read = loadLevel(level_, lp.c_str(), &events_);
    playWorldEvents(&events_);
    if (read != 0) {
        say("the game cannot read this level");
        previewRev_ = ~0u;
        return;
    }
    game.currentLevel = level_;
    game.crystalsCollected = 0;
    outcome_.clear();
    resyncGameClock();
    mode_ = playback ? Playback : Play;
}

void EditorApp::endPlay() {
    stopMusic();
    clearKeyState();
    mode_ = Edit;
    // Play has moved and changed things in level_, so it cannot serve as the picture of the
    // starting cave.
    previewRev_ = ~0u;  // the preview is loaded afresh from the document
    resyncGameClock();
}

// Once there is an outcome the world stands still, but the clock still advances for animations
// until ESC is pressed.
void EditorApp::playFrame() {
    advanceGameClock();
    if (outcome_.empty()) {
        keepLevelMusic(level_->hasMusic);
        gameTick(level_, heldStepKeys(), &events_);
        playWorldEvents(&events_);
        // The target is tested before death, so a tick that brings both counts as completed.
        if (game.crystalsCollected >= level_->crystalTarget) {
            outcome_ = "LEVEL COMPLETED";
        } else if (game.player->dead) {
            playSound(10);
            outcome_ = "THE PROSPECTOR DIED";
        }
    }
}

// Turns elapsed time into whole steps and carries the fraction over. With 20 ms steps, 50 ms at
// speed 1 is 2.5 steps: two run now and 0.5 waits for the next frame. At speed 4 the same 50 ms
// gives 10 steps.
void EditorApp::playbackFrame() {
    unsigned now = ticks();
    double ms = double(now - lastTicks_);
    // After a long stall a frame makes up at most 200 ms: 10 steps of 20 ms at speed 1, or 160 at
    // speed 16.
    if (ms > 200) ms = 200;
    if (!paused_ && outcome_.empty()) stepDebt_ += ms * speed_ / STEP_MS;
    // Assigned rather than added, so a leftover fraction cannot turn one key press into two steps.
    if (stepOnce_) stepDebt_ = 1;  // one step while paused
    stepOnce_ = false;
    while (stepDebt_ >= 1 && outcome_.empty()) {
        stepDebt_ -= 1;
        StepKeys k;
        k.held = script_.keysAt(scriptStep_);
        // Moves the clock by exactly one step for one set of keys, whatever the frame rate. Using
        // advanceGameClock here would tie the script to real time.
        gameClock += STEP_MS;
        gameTick(level_, k, &events_);
        playWorldEvents(&events_);
        // Counted before the tests below, so a script of N steps ends after N steps have run.
        // Completion is tested first, so a level finished on the very last step is not reported as
        // unfinished.
        scriptStep_++;
        if (game.crystalsCollected >= level_->crystalTarget) outcome_ = "SOLUTION COMPLETES THE LEVEL";
        else if (game.player->dead) outcome_ = "THE PROSPECTOR DIED";
        else if (scriptStep_ >= script_.totalSteps()) outcome_ = "SCRIPT ENDED UNFINISHED";
    }
    // A debt above 1 remains only when an outcome stopped the loop early, and the steps not run
    // are dropped.
    if (stepDebt_ > 1) stepDebt_ = 0;
}

// --- input --------------------------------------------------------------

void EditorApp::handleEvent(const SDL_Event& ev) {
    // The game's input keeps the pointer in picture coordinates, whatever
    // the window's scale.
    applyInputEvent(ev);
    if (ev.type == SDL_MOUSEMOTION || ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
        if (ev.type != SDL_MOUSEMOTION && !pointerSeen_) {
            // No motion yet: the press itself says where the pointer is.
            int x = ev.button.x, y = ev.button.y;
            windowToPicture(&x, &y);
            game.mouseX = x;
            game.mouseY = y;
        }
        pointerSeen_ = pointerSeen_ || ev.type == SDL_MOUSEMOTION;
        mouseX_ = game.mouseX;
        mouseY_ = game.mouseY;
    }
    if (ev.type == SDL_QUIT) {
        // The window closed from outside: nothing saved unasked, nothing lost.
        keepUnsavedWork();
        quit_ = true;
        return;
    }
    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F10) {
        // Unsaved work is not dropped on one key press.
        if (ed_.modified() && !quitArmed_) {
            quitArmed_ = true;
            say("the level has unsaved changes: F10 again quits without saving");
        } else {
            quit_ = true;
        }
        return;
    }
    if (ev.type == SDL_KEYDOWN) quitArmed_ = false;
    if (mode_ != Edit) {
        if (ev.type == SDL_KEYDOWN) playKey(ev);
        return;
    }
    if (ev.type == SDL_KEYDOWN) editKey(ev);
    else if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_MOUSEMOTION)
        editMouse(ev);
}

// ESC leaves both play and playback; the keys after the mode test are for playback alone. Speed
// doubles or halves within 1 to 16, and N counts only while paused.
void EditorApp::playKey(const SDL_Event& ev) {
    SDLKey k = ev.key.keysym.sym;
    if (k == SDLK_ESCAPE) {
        endPlay();
        say("back to editing");
        return;
    }
    if (mode_ != Playback) return;
    if (k == SDLK_SPACE) paused_ = !paused_;
    else if (k == SDLK_n && paused_) stepOnce_ = true;
    else if (k == SDLK_f) speed_ = std::min(16, speed_ * 2);
    else if (k == SDLK_s) speed_ = std::max(1, speed_ / 2);
}

// A key typed into a text field: Backspace takes the last character back,
// printable ones are added up to `max`.
static void typeInto(std::string* field, const SDL_Event& ev, size_t max) {
    if (ev.key.keysym.sym == SDLK_BACKSPACE) {
        if (!field->empty()) field->pop_back();
        return;
    }
    uint16_t u = ev.key.keysym.unicode;
    if (u >= 32 && u < 127 && field->size() < max) *field += char(u);
}

void EditorApp::editKey(const SDL_Event& ev) {
    SDLKey k = ev.key.keysym.sym;
    bool ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
    bool shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
    if (overlay_ == TitleEntry) {
        if (k == SDLK_RETURN || k == SDLK_ESCAPE) {
            if (k == SDLK_RETURN) ed_.setTitle(titleDraft_);
            overlay_ = NoOverlay;
        } else {
            typeInto(&titleDraft_, ev, 25);
        }
        return;
    }
    if (overlay_ == PackEntry) {
        std::string& field = packField_ == 0 ? packTitle_ : packAuthor_;
        if (k == SDLK_RETURN) {
            overlay_ = NoOverlay;
            exportPack();
        } else if (k == SDLK_ESCAPE) {
            overlay_ = NoOverlay;
            say("not exported");
        } else if (k == SDLK_TAB || k == SDLK_UP || k == SDLK_DOWN) {
            packField_ = 1 - packField_;
        } else {
            typeInto(&field, ev, 40);
        }
        return;
    }
    if (overlay_ == Recover) {
        if (k == SDLK_r) restoreRecovered();
        if (k == SDLK_d) {
            dropRecovery();
            say("unsaved work dropped");
        }
        if (k == SDLK_r || k == SDLK_d || k == SDLK_ESCAPE) overlay_ = NoOverlay;
        return;
    }
    if (overlay_ == ConfirmSave) {
        if (k == SDLK_y) save(true);
        if (k == SDLK_y || k == SDLK_n || k == SDLK_ESCAPE) overlay_ = NoOverlay;
        if (k == SDLK_n || k == SDLK_ESCAPE) say("not saved");
        return;
    }
    if (overlay_ == OpenList) {
        if (k == SDLK_UP && openIndex_ > 0) openIndex_--;
        if (k == SDLK_DOWN && openIndex_ + 1 < int(openChoices_.size())) openIndex_++;
        if (k == SDLK_RETURN && !openChoices_.empty()) {
            solver_.cancel();
            openLevel(openChoices_[size_t(openIndex_)]);
        }
        if (k == SDLK_RETURN || k == SDLK_ESCAPE) overlay_ = NoOverlay;
        return;
    }
    if (overlay_ == Help) {
        overlay_ = NoOverlay;
        if (k != SDLK_F1) return;
        return;
    }
    if (ctrl) {
        switch (k) {
        case SDLK_z: ed_.undo(); break;
        case SDLK_y: ed_.redo(); break;
        case SDLK_c:
            clip_ = ed_.copy();
            say("copied " + std::to_string(clip_.cols) + "x" + std::to_string(clip_.rows));
            break;
        case SDLK_v: {
            int c, r;
            if (cellAtMouse(mouseX_, mouseY_, &c, &r)) ed_.paste(clip_, c, r);
            else say("point at the grid to paste");
            break;
        }
        case SDLK_s: save(false); break;
        case SDLK_n:
            solver_.cancel();
            newLevel();
            break;
        case SDLK_o:
            openChoices_ = levelFiles();
            openIndex_ = 0;
            overlay_ = OpenList;
            break;
        case SDLK_e:
            // Shift: the export folder with patch.dat, for patch authors.
            if (shift) {
                exportList();
            } else {
                packField_ = 0;
                overlay_ = PackEntry;
            }
            break;
        default: break;
        }
        return;
    }
    switch (k) {
    case SDLK_F1: overlay_ = Help; break;
    case SDLK_F2:
        titleDraft_ = ed_.doc().title;
        overlay_ = TitleEntry;
        break;
    case SDLK_F5: beginPlay(false); break;
    case SDLK_F6:
        if (solver_.running()) {
            solver_.cancel();
            solveWanted_ = false;
            say(solver_.status().message);
        } else {
            startSolve();
        }
        break;
    case SDLK_F7: beginPlay(true); break;
    case SDLK_b: tool_ = Brush; break;
    case SDLK_r: tool_ = RectFill; break;
    case SDLK_f: tool_ = Flood; break;
    case SDLK_s: tool_ = SelectTool; break;
    case SDLK_d: tool_ = DecoTool; break;
    case SDLK_t:
        tool_ = LinkTool;
        linkFrom_ = -1;
        break;
    case SDLK_e:
        brush_ = ' ';
        tool_ = Brush;
        break;
    case SDLK_h: ed_.mirror(true); break;
    case SDLK_v: ed_.mirror(false); break;
    case SDLK_ESCAPE:
        ed_.select(Rect());
        linkFrom_ = -1;
        break;
    case SDLK_PAGEUP: ed_.setTarget(ed_.doc().target + 1); break;
    case SDLK_PAGEDOWN: ed_.setTarget(ed_.doc().target - 1); break;
    case SDLK_g: ed_.setGraphic((ed_.doc().graphic + 1) % 3); break;
    case SDLK_m: {
        size_t n = sizeof SONGS / sizeof SONGS[0], i = 0;
        while (i < n && ed_.doc().music != SONGS[i]) i++;
        i = (i + (shift ? n - 1 : 1)) % n;
        ed_.setMusic(SONGS[i]);
        startMusic(SONGS[i]);  // a preview
        break;
    }
    case SDLK_k: stopMusic(); break;
    case SDLK_l: decoLayer_ = 1 - decoLayer_; break;
    case SDLK_COMMA:
    case SDLK_PERIOD: {
        int n = int(decoCells_.size());
        if (n) decoIndex_ = (decoIndex_ + (k == SDLK_PERIOD ? 1 : n - 1)) % n;
        break;
    }
    case SDLK_LEFTBRACKET:
    case SDLK_RIGHTBRACKET: {
        const auto& p = palette();
        size_t i = 0;
        while (i < p.size() && p[i].ch != brush_) i++;
        i = (i + (k == SDLK_RIGHTBRACKET ? 1 : p.size() - 1)) % p.size();
        brush_ = p[i].ch;
        break;
    }
    default: break;
    }
}

// Handles the overlay first, then palette clicks, then the grid by button and tool. A left drag
// starts on the press, follows motion over the grid and is finished by the release.
void EditorApp::editMouse(const SDL_Event& ev) {
    int mx = mouseX_, my = mouseY_;
    if (overlay_ != NoOverlay) {
        if (ev.type == SDL_MOUSEBUTTONDOWN && overlay_ == Help) overlay_ = NoOverlay;
        return;
    }
    // The palette.
    if (ev.type == SDL_MOUSEBUTTONDOWN && mx >= PAL_X && my >= PAL_Y) {
        // Row times six plus column: a click at (670, 40) is row 36 / 31 = 1 and column 64 / 31 =
        // 2, so entry 8. The column test below is needed because x 792 would give column 6 and so
        // pick the first entry of the next row.
        int i = ((my - PAL_Y) / PAL_PX) * PAL_COLS + (mx - PAL_X) / PAL_PX;
        if ((mx - PAL_X) / PAL_PX < PAL_COLS && i >= 0 && i < int(palette().size())) {
            brush_ = palette()[size_t(i)].ch;
            // These three tools do not paint with the brush, so choosing a kind switches to the
            // one that does. Rectangle and flood fill use the brush and stay selected.
            if (tool_ == SelectTool || tool_ == DecoTool || tool_ == LinkTool) tool_ = Brush;
        }
        return;
    }
    int col, row;
    bool onGrid = cellAtMouse(mx, my, &col, &row);
    if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_RIGHT) {
        if (!onGrid) return;
        if (tool_ == DecoTool) {
            // Removes the decoration nearest to the pointer, if close.
            int px = (mx - GRID_X) * 4 / 3, py = (my - GRID_Y) * 4 / 3;
            // Searches from the end of the list, so where decorations overlap the later one goes.
            // A hit means the point lies in the 40 by 40 box from the decoration's corner. The
            // loop stops after a removal because the list has changed.
            const auto& ds = ed_.doc().decos;
            for (size_t i = ds.size(); i-- > 0;)
                if (px >= ds[i].x && px < ds[i].x + 40 && py >= ds[i].y && py < ds[i].y + 40) {
                    ed_.removeDeco(i);
                    break;
                }
            return;
        }
        brush_ = ed_.pick(col, row);
        const PaletteEntry* e = paletteEntry(brush_);
        say(std::string("picked ") + (e ? e->name : "an unknown byte"));
        return;
    }
    if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT && onGrid) {
        switch (tool_) {
        case Brush:
            // The stroke opened here stays open while the button is down and is closed by the
            // release below, wherever the pointer is then.
            ed_.beginStroke();
            ed_.paint(col, row, brush_);
            dragCol_ = col;
            dragRow_ = row;
            dragging_ = true;
            break;
        case RectFill:
        case SelectTool:
            dragCol_ = col;
            dragRow_ = row;
            dragging_ = true;
            // The selection doubles as the rubber band of the rectangle fill, starting as the
            // single cell under the pointer.
            ed_.select(Rect{col, row, 1, 1});
            break;
        case Flood: ed_.floodFill(col, row, brush_); break;
        case DecoTool: {
            // The 30-pixel cells on screen stand for 40-pixel cells in the level, hence times 4/3,
            // and 20 is half a picture. A click at x 300 gives 400 - 20 = 380.
            int cell = decoCell();
            // Centred on the pointer, at full-size pixel positions.
            ed_.addDeco({(mx - GRID_X) * 4 / 3 - 20, (my - GRID_Y) * 4 / 3 - 20, cell, decoLayer_});
            break;
        }
        case LinkTool:
            // A link takes two clicks: -1 means no pad is chosen yet, otherwise linkFrom_ holds
            // row * EDIT_COLS + col of the pad. It is reset after the second click whether or not
            // the link was accepted, so the next click starts over.
            if (linkFrom_ < 0) {
                if (ed_.doc().at(col, row) == 'P') {
                    linkFrom_ = row * EDIT_COLS + col;
                    say("now click the pad's target");
                } else {
                    say("click a teleporter first");
                }
            } else {
                if (ed_.linkPad(linkFrom_ % EDIT_COLS, linkFrom_ / EDIT_COLS, col, row)) say("linked");
                else say("that target cannot be used");
                linkFrom_ = -1;
            }
            break;
        }
        return;
    }
    // Motion off the grid is ignored and the drag goes on when the pointer returns. Rectangle
    // sizes are signed and count both end cells: from column 5 to 7 gives 3, and from 5 to 3 gives
    // -3.
    if (ev.type == SDL_MOUSEMOTION && dragging_ && onGrid) {
        if (tool_ == Brush) {
            // A fast drag skips cells between two events: paint the line.
            int n = std::max(std::abs(col - dragCol_), std::abs(row - dragRow_));
            // Starts at 1 because the cell at 0 is already painted. From (2,3) to (6,5), n is 4
            // and the cells are (3,3), (4,4), (5,4) and (6,5). Motion within one cell makes n 0
            // and paints nothing.
            for (int i = 1; i <= n; i++)
                ed_.paint(dragCol_ + (col - dragCol_) * i / n, dragRow_ + (row - dragRow_) * i / n, brush_);
            dragCol_ = col;
            dragRow_ = row;
        } else if (tool_ == RectFill || tool_ == SelectTool)
            ed_.select(Rect{dragCol_, dragRow_, col >= dragCol_ ? col - dragCol_ + 1 : col - dragCol_ - 1,
                            row >= dragRow_ ? row - dragRow_ + 1 : row - dragRow_ - 1});
        return;
    }
    // Does not ask for the pointer to be on the grid, so letting go over a side panel still ends
    // the drag. A rectangle fill then uses the last selection the drag made and clears it.
    if (ev.type == SDL_MOUSEBUTTONUP && ev.button.button == SDL_BUTTON_LEFT && dragging_) {
        dragging_ = false;
        if (tool_ == Brush) ed_.endStroke();
        if (tool_ == RectFill) {
            ed_.fillRect(ed_.selection(), brush_);
            ed_.select(Rect());
        }
    }
}

// --- drawing ------------------------------------------------------------

void EditorApp::refreshPreview() {
    if (previewRev_ == ed_.revision()) return;
    previewRev_ = ed_.revision();
    previewClock_ = gameClock;
    std::string err, lp = workDir_ + "/preview.dat";
    LevelDoc d = ed_.doc();
    // The preview shows the cave as it starts; no song starts with it.
    if (writeTextFile(lp, formatLevel(d), &err) != 0) return;
    freeLevel(level_, &events_);
    playEvents(false);
    *game.player = Player();
    game.player->x = game.player->y = -1000;  // hidden unless there is a start
    game.currentLevel = level_;
    loadLevel(level_, lp.c_str(), &events_);
    playEvents(false);
    game.crystalsCollected = 0;
}

void EditorApp::drawGrid() {
    refreshPreview();
    SDL_Surface* screen = game.screen;
    SDL_FillRect(canvas_, nullptr, SDL_MapRGB(canvas_->format, 0, 0, 0));
    game.screen = canvas_;
    // While editing the preview stands still (the title's wave, the
    // figures' animations), so an idle editor has nothing new to draw; F5
    // plays the level with everything moving.
    const int32_t clock = gameClock;
    gameClock = previewClock_;
    drawGameScreen(level_);
    gameClock = clock;
    game.screen = screen;
    scaleBlit(canvas_, 0, 0, screenWidth, screenHeight, GRID_X, GRID_Y, CELL_PX * EDIT_COLS,
              CELL_PX * EDIT_ROWS, false);
    const LevelDoc& d = ed_.doc();
    // Teleport links as arrows: a line with a head at the target.
    for (const auto& l : d.links) {
        int x0 = GRID_X + (l.first % EDIT_COLS) * CELL_PX + CELL_PX / 2,
            y0 = GRID_Y + (l.first / EDIT_COLS) * CELL_PX + CELL_PX / 2;
        int x1 = GRID_X + (l.second % EDIT_COLS) * CELL_PX + CELL_PX / 2,
            y1 = GRID_Y + (l.second / EDIT_COLS) * CELL_PX + CELL_PX / 2;
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; i++) {
            int x = x0 + (n ? (x1 - x0) * i / n : 0), y = y0 + (n ? (y1 - y0) * i / n : 0);
            fill(x - 1, y - 1, 3, 3, rgb(80, 220, 255));
        }
        fill(x1 - 4, y1 - 4, 9, 9, rgb(80, 220, 255));
    }
    if (linkFrom_ >= 0)
        frameRect(GRID_X + (linkFrom_ % EDIT_COLS) * CELL_PX, GRID_Y + (linkFrom_ / EDIT_COLS) * CELL_PX,
                  CELL_PX, CELL_PX, rgb(80, 220, 255));
    Rect s = ed_.selection();
    if (!s.empty())
        frameRect(GRID_X + s.col * CELL_PX, GRID_Y + s.row * CELL_PX, s.cols * CELL_PX, s.rows * CELL_PX,
                  tool_ == RectFill ? rgb(255, 200, 60) : rgb(255, 255, 255));
    // The cells the lint names.
    bool blink = (ticks() / 400) % 2 == 0;
    for (const LintMessage& m : lint_)
        if (m.col >= 0 && m.row >= 0 && blink) {
            frameRect(GRID_X + m.col * CELL_PX, GRID_Y + m.row * CELL_PX, CELL_PX, CELL_PX, rgb(255, 60, 60));
            frameRect(GRID_X + m.col * CELL_PX + 1, GRID_Y + m.row * CELL_PX + 1, CELL_PX - 2, CELL_PX - 2,
                      rgb(255, 60, 60));
        }
    int c, r;
    if (cellAtMouse(mouseX_, mouseY_, &c, &r) && overlay_ == NoOverlay)
        frameRect(GRID_X + c * CELL_PX, GRID_Y + r * CELL_PX, CELL_PX, CELL_PX, rgb(255, 255, 160));
}

void EditorApp::drawPalette() {
    const auto& p = palette();
    const int set = ed_.doc().graphic;
    for (size_t i = 0; i < p.size(); i++) {
        int x = PAL_X + int(i % PAL_COLS) * PAL_PX, y = PAL_Y + int(i / PAL_COLS) * PAL_PX;
        fill(x, y, PAL_PX - 1, PAL_PX - 1, rgb(24, 22, 30));
        int pic = pictureFor(p[i].ch, set);
        if (const Cell* cell = pic >= 0 ? cellAt(pic) : nullptr) {
            if (SDL_Surface* bmp = bitmapSurface(cell->bitmap)) {
                // Pistons are two cells high: show their lower half.
                int h = std::min(cell->height, 40), yoff = cell->height > 40 ? cell->height - 40 : 0;
                scaleBlit(bmp, cell->x, cell->y + yoff, std::min(cell->width, 40), h, x, y, PAL_PX - 1,
                          PAL_PX - 1, (bmp->flags & SDL_SRCCOLORKEY) != 0);
            }
        }
        if (p[i].ch == brush_) {
            frameRect(x - 1, y - 1, PAL_PX + 1, PAL_PX + 1, rgb(255, 220, 80));
            frameRect(x, y, PAL_PX - 1, PAL_PX - 1, rgb(255, 220, 80));
        }
    }
}

void EditorApp::drawSide() {
    const LevelDoc& d = ed_.doc();
    int y = PAL_Y + PAL_PX * int((palette().size() + PAL_COLS - 1) / PAL_COLS) + 4;
    static const char* const tools[] = {"BRUSH",  "RECTANGLE",  "FLOOD FILL",
                                        "SELECT", "DECORATION", "TELEPORT LINK"};
    smallText(SIDE_X, y, 2, std::string("TOOL ") + tools[tool_]);
    y += 17;
    // The hovered palette entry, or the brush.
    const PaletteEntry* e = paletteEntry(brush_);
    if (mouseX_ >= PAL_X && mouseY_ >= PAL_Y) {
        int i = ((mouseY_ - PAL_Y) / PAL_PX) * PAL_COLS + (mouseX_ - PAL_X) / PAL_PX;
        if ((mouseX_ - PAL_X) / PAL_PX < PAL_COLS && i >= 0 && i < int(palette().size()))
            e = &palette()[size_t(i)];
    }
    if (e) {
        char c[8];
        std::snprintf(c, sizeof c, "'%c' ", e->ch);
        smallText(SIDE_X, y, 1, c + std::string(e->name));
        y += 17;
        std::string desc = e->description;
        // Wrapped at 24 characters a line.
        while (!desc.empty()) {
            size_t cut = desc.size() <= 24 ? desc.size() : desc.rfind(' ', 24);
            if (cut == std::string::npos || cut == 0) cut = std::min<size_t>(24, desc.size());
            smallText(SIDE_X, y, 3, desc.substr(0, cut));
            desc.erase(0, cut);
            while (!desc.empty() && desc[0] == ' ') desc.erase(0, 1);
            y += 15;
        }
    }
    y = std::max(y + 4, 500);
    smallText(SIDE_X, y, 1, "TARGET " + std::to_string(d.target));
    smallText(SIDE_X + 100, y, 1, "SET " + std::to_string(d.graphic));
    y += 17;
    std::string song = d.music;
    if (song.rfind("data/music/", 0) == 0) song = song.substr(11);
    smallText(SIDE_X, y, 1, "MUSIC " + (song.empty() ? std::string("NONE") : song));
    y += 17;
    if (tool_ == DecoTool) {
        smallText(SIDE_X, y, 1,
                  "DECO " + std::to_string(decoCell()) + " LAYER " + std::to_string(decoLayer_));
        if (const Cell* cell = cellAt(decoCell()))
            if (SDL_Surface* bmp = bitmapSurface(cell->bitmap))
                scaleBlit(bmp, cell->x, cell->y, std::min(cell->width, 40), std::min(cell->height, 40), 770,
                          y - 8, 26, 26, (bmp->flags & SDL_SRCCOLORKEY) != 0);
    } else {
        smallText(SIDE_X, y, 1, "DECORATIONS " + std::to_string(d.decos.size()));
    }
    y += 17;
    // A new cave is not on disk yet, even before its first edit.
    smallText(SIDE_X, y, 3, ed_.modified() ? "MODIFIED" : onDisk_ ? "SAVED" : "NEW");
    smallText(SIDE_X + 90, y, 3, "F1 HELP");
}

void EditorApp::drawBottom() {
    const LevelDoc& d = ed_.doc();
    int y = BOTTOM_Y;
    std::string name = path_;
    smallText(4, y, 2, d.title + "   " + name);
    y += 18;
    // Status: the lint first, then the solver, then the latest notice.
    if (lint_.empty()) {
        smallText(4, y, 1, "LINT: all checks pass");
    } else {
        smallText(4, y, 1,
                  "LINT: " + std::to_string(lint_.size()) + " problem" + (lint_.size() > 1 ? "s" : "") +
                      ": " + lint_[0].text);
    }
    y += 17;
    for (size_t i = 1; i < lint_.size() && i < 4; i++, y += 15) smallText(14, y, 3, lint_[i].text);
    if (lint_.size() > 4)
        smallText(14, y, 3, "... and " + std::to_string(lint_.size() - 4) + " more"), y += 15;
    y = std::max(y, 540);
    SearchStatus st = solver_.status();
    if (st.state != SearchStatus::Idle) {
        const int bx = 4, bw = 592, bh = 14;
        frameRect(bx, y, bw, bh, rgb(160, 160, 180));
        double frac = st.state == SearchStatus::Running ? (st.budget > 0 ? st.seconds / st.budget : 0) : 1.0;
        uint32_t col = st.state == SearchStatus::Solved    ? rgb(60, 200, 90)
                       : st.state == SearchStatus::Running ? rgb(80, 140, 240)
                                                           : rgb(200, 90, 60);
        fill(bx + 2, y + 2, int((bw - 4) * std::min(1.0, frac)), bh - 4, col);
        y += 17;
        char line[200];
        if (st.state == SearchStatus::Running) {
            std::string more;
            if (st.states >= 0) more += "   STATES " + std::to_string(st.states);
            if (st.bestDistance >= 0) more += "   BEST DISTANCE " + std::to_string(st.bestDistance);
            std::snprintf(line, sizeof line, "SOLVING %.1f s of %.0f s%s   F6 cancels", st.seconds, st.budget,
                          more.c_str());
        } else if (st.state == SearchStatus::Solved) {
            // The solver counts 20 ms ticks; "steps" in the game means cells walked.
            std::snprintf(line, sizeof line, "SOLVED: %.1f s OF PLAY (%ld TICKS), %ld states, %.1f s   %s",
                          st.steps * 0.02, st.steps, st.states, st.seconds,
                          solveRev_ == ed_.revision() ? "F7 plays it" : "(an earlier version: F6 again)");
        } else {
            std::snprintf(line, sizeof line, "%s", st.message.c_str());
        }
        smallText(4, y, st.state == SearchStatus::Solved ? 2 : 1, line);
        y += 17;
    }
    if (!status_.empty() && ticks() < statusUntil_) smallText(4, 584, 3, status_);
}

void EditorApp::drawOverlay() {
    if (overlay_ == NoOverlay) return;
    fill(60, 40, 680, 520, rgb(16, 14, 24));
    frameRect(60, 40, 680, 520, rgb(200, 170, 90));
    int x = 80, y = 56;
    if (overlay_ == Help) {
        static const char* const lines[] = {
            "LEFT CLICK      paint with the brush (drag to paint more)",
            "RIGHT CLICK     pick the kind under the pointer as the brush",
            "PALETTE CLICK   choose the brush; hover shows what it is",
            "B / E           brush / eraser        [ ]  previous / next kind",
            "R               rectangle fill (drag)  F  flood fill",
            "S               select (drag)          ESC  drop selection",
            "CTRL+C CTRL+V   copy selection / paste at the pointer",
            "H / V           mirror left-right / top-bottom",
            "CTRL+Z CTRL+Y   undo / redo (unlimited)",
            "T               teleport link: click a pad, then its target",
            "D               decoration: click to place, right click removes",
            ", .  L          previous / next decoration, layer under/over",
            "F2              edit the title (Enter keeps it)",
            "PGUP PGDN       crystal target up / down",
            "G               graphic set 0, 1, 2",
            "M SHIFT+M  K    next / previous song (previewed), stop song",
            "CTRL+S          save (and add to My Levels)",
            "CTRL+N CTRL+O   new cave / open a level",
            "CTRL+E          share My Levels as a level pack (export/)",
            "CTRL+SHIFT+E    export My Levels as a folder and patch.dat",
            "F5              play it; ESC returns to editing",
            "F6              can it be solved? (again: cancel)",
            "F7              play the solution: SPACE pause, N one tick, F/S speed",
            "F10             quit (twice with unsaved changes)",
        };
        smallText(x, y, 2, "LEVEL EDITOR KEYS");
        y += 24;
        for (const char* l : lines) {
            smallText(x, y, 1, l);
            y += 19;
        }
    } else if (overlay_ == Recover) {
        smallText(x, y, 2, "UNSAVED WORK FROM LAST TIME");
        y += 26;
        smallText(x, y, 1, recoveredPath_);
        y += 28;
        smallText(x, y, 1, "R = RESTORE IT   D = DROP IT   ESC = ASK NEXT TIME");
    } else if (overlay_ == ConfirmSave) {
        smallText(x, y, 2, "THIS LEVEL FAILS THE LINT");
        y += 26;
        for (size_t i = 0; i < lint_.size() && i < 16; i++, y += 18) smallText(x, y, 3, lint_[i].text);
        y += 10;
        smallText(x, y, 1, "SAVE IT ANYWAY?  Y = SAVE   N = DO NOT SAVE");
    } else if (overlay_ == OpenList) {
        smallText(x, y, 2, "OPEN A LEVEL (UP DOWN ENTER, ESC)");
        y += 26;
        int first = std::max(0, openIndex_ - 12);
        for (int i = first; i < int(openChoices_.size()) && i < first + 25; i++, y += 18) {
            if (i == openIndex_) fill(x - 4, y - 1, 640, 18, rgb(60, 50, 90));
            smallText(x, y, 1, openChoices_[size_t(i)]);
        }
        if (openChoices_.empty()) smallText(x, y, 3, "no level files found");
    } else if (overlay_ == TitleEntry) {
        smallText(x, y, 2, "TITLE (AT MOST 25 CHARACTERS)");
        y += 30;
        bool caret = (ticks() / 400) % 2 == 0;
        smallText(x, y, 1, titleDraft_ + (caret ? "_" : " "));
        y += 30;
        smallText(x, y, 3, "ENTER keeps it, ESC leaves it as it was");
    } else if (overlay_ == PackEntry) {
        smallText(x, y, 2, "SHARE MY LEVELS AS A LEVEL PACK");
        y += 30;
        bool caret = (ticks() / 400) % 2 == 0;
        const std::string* fields[2] = {&packTitle_, &packAuthor_};
        const char* names[2] = {"TITLE  ", "AUTHOR "};
        for (int i = 0; i < 2; i++, y += 24)
            smallText(x, y, i == packField_ ? 1 : 3,
                      names[i] + *fields[i] + (i == packField_ && caret ? "_" : " "));
        y += 10;
        smallText(x, y, 3, "TAB switches, ENTER exports the levels that pass the lint, ESC cancels");
    }
}

void EditorApp::drawEdit() {
    // The lint is run again whenever the level changes.
    if (lintRev_ != ed_.revision()) {
        lint_ = lintDoc(ed_.doc());
        lintRev_ = ed_.revision();
    }
    // The grid comes first because it also refreshes the preview. The panels are cleared before
    // their text is drawn, and the overlay goes last so that it covers the rest.
    drawGrid();
    fill(600, 0, 200, 600, rgb(10, 9, 16));
    fill(0, 450, 600, 150, rgb(10, 9, 16));
    drawPalette();
    drawSide();
    drawBottom();
    drawOverlay();
}

EditorApp::ViewStamp EditorApp::viewStamp() const {
    ViewStamp v;
    v.revision = ed_.revision();
    v.blink = (ticks() / 400) % 2 == 0;
    v.notice = !status_.empty() && ticks() < statusUntil_;
    v.status = status_;
    SearchStatus st = solver_.status();
    v.searchState = int(st.state);
    v.bestDistance = st.bestDistance;
    v.tenths = int(st.seconds * 10);
    v.states = st.states;
    v.searchMessage = st.message;
    return v;
}

void EditorApp::frame() {
    // SIGTERM, SIGINT, SIGHUP: quit now, saving nothing unasked; unsaved
    // work goes to the recovery file, offered at the next start.
    if (stopSignalled() && !quit_) {
        keepUnsavedWork();
        quit_ = true;
        return;
    }
    SDL_Event ev;
    bool event = false;
    while (SDL_PollEvent(&ev)) {
        handleEvent(ev);
        event = true;
    }
    if (quit_) return;
    if (mode_ == Edit) {
        advanceGameClock();
        // A change while searching starts the search again on the new level.
        if (solver_.running() && solveRev_ != ed_.revision() && !dragging_) {
            solveRestartAt_ = ticks() + 400;
            solveRev_ = ed_.revision();
        }
        if (solveRestartAt_ && ticks() >= solveRestartAt_ && solveWanted_) {
            solveRestartAt_ = 0;
            if (solver_.running()) {
                say("level changed: search restarted");
                startSolve();
            }
        }
        if (!event && drawnValid_ && viewStamp() == drawnStamp_) {
            lastTicks_ = ticks();
            return;
        }
    }
    clearScreen();
    if (mode_ == Edit) {
        drawEdit();
        drawnStamp_ = viewStamp();
        drawnValid_ = true;
    } else {
        drawnValid_ = false;
        if (mode_ == Play) playFrame();
        else playbackFrame();
        drawGameScreen(level_);
        const int w = 520;
        if (mode_ == Playback) {
            char l[120];
            std::snprintf(l, sizeof l, "SOLUTION  TICK %ld/%ld  SPEED %dX%s", scriptStep_,
                          script_.totalSteps(), speed_, paused_ ? "  PAUSED" : "");
            fill(140, 48, w, 20, rgb(0, 0, 0));
            smallText(150, 50, 2, l);
        }
        if (!outcome_.empty()) {
            fill(140, 260, w, 60, rgb(16, 14, 24));
            frameRect(140, 260, w, 60, rgb(200, 170, 90));
            smallText(160, 270, 2, outcome_);
            smallText(160, 294, 1, "ESC returns to editing");
        }
    }
    presentScreen();
    picturesDrawn_++;
    lastTicks_ = ticks();
}
