// The editor's window: drawing, input and the modes (edit, play, playback).
#pragma once
#include <string>
#include <vector>

#include "editor/check.h"
#include "editor/model.h"
#include "editor/solver.h"
#include "core/stepio.h"
#include "world/replay.h"

struct Level;
struct SDL_Surface;
union SDL_Event;

class EditorApp {
public:
    // Video, data, sound and the first document (the file at `path`, or a
    // new cave). 0, or -1 when the window cannot be opened.
    int start(const std::string& path);
    void shutDown();
    // One frame: input, the current mode, drawing, presenting.
    void frame();
    bool quitting() const { return quit_; }
    // Handles one event (frame drains the queue through here).
    void handleEvent(const SDL_Event& ev);

    Editor& editor() { return ed_; }
    SolverJob& solver() { return solver_; }
    const std::string& statusText() const { return status_; }
    const std::string& path() const { return path_; }
    // Pictures drawn so far (frames with nothing new draw none).
    long picturesDrawn() const { return picturesDrawn_; }
    // Starts the search of the level as it is now.
    void startSolve();
    void save(bool confirmed);

private:
    enum Mode { Edit, Play, Playback };
    enum Tool { Brush, RectFill, Flood, SelectTool, DecoTool, LinkTool };
    enum Overlay { NoOverlay, Help, ConfirmSave, OpenList, TitleEntry, PackEntry, Recover };

    void editKey(const SDL_Event& ev);
    void editMouse(const SDL_Event& ev);
    void playKey(const SDL_Event& ev);
    void drawEdit();
    void drawGrid();
    void drawPalette();
    void drawSide();
    void drawBottom();
    void drawOverlay();
    void refreshPreview();
    void playEvents(bool music);
    void beginPlay(bool playback);
    void endPlay();
    void playFrame();
    void playbackFrame();
    void openLevel(const std::string& p);
    void newLevel();
    void exportList();
    void exportPack();
    void keepUnsavedWork();
    void restoreRecovered();
    bool cellAtMouse(int mx, int my, int* col, int* row) const;
    void say(const std::string& s);

    Editor ed_;
    SolverJob solver_;
    std::string path_;
    bool onDisk_ = false;  // path_ holds what was opened or saved last
    std::string status_;
    unsigned statusUntil_ = 0;
    std::string workDir_;
    Mode mode_ = Edit;
    Tool tool_ = Brush;
    Overlay overlay_ = NoOverlay;
    char brush_ = '+';
    int decoIndex_ = 0;
    std::vector<int> decoCells_;
    int decoCell() const {
        return decoCells_.empty() ? 221 : decoCells_[size_t(decoIndex_) % decoCells_.size()];
    }
    int decoLayer_ = 0;
    int linkFrom_ = -1;
    int dragCol_ = -1, dragRow_ = -1;
    bool dragging_ = false;
    int mouseX_ = 0, mouseY_ = 0;
    bool pointerSeen_ = false;
    Clip clip_;
    std::vector<LintMessage> lint_;
    unsigned lintRev_ = ~0u, previewRev_ = ~0u, solveRev_ = ~0u;
    bool solveWanted_ = false;
    unsigned solveRestartAt_ = 0;
    std::string titleDraft_;
    // Ctrl+E: the pack's title and author as they are typed; field 0 or 1.
    std::string packTitle_ = "My Levels", packAuthor_;
    int packField_ = 0;
    std::vector<std::string> openChoices_;
    int openIndex_ = 0;
    bool quit_ = false;
    bool quitArmed_ = false;
    std::string recoveredPath_, recoveredText_;  // offered at start

    Level* level_ = nullptr;  // the preview, and the level being played
    WorldEvents events_;      // what its loads and steps ask to be played
    SDL_Surface* canvas_ = nullptr;
    SDL_Surface* textSurf_ = nullptr;
    std::string outcome_;
    KeyScript script_;
    long scriptStep_ = 0;
    bool paused_ = false;
    bool stepOnce_ = false;
    int speed_ = 1;
    double stepDebt_ = 0;
    unsigned lastTicks_ = 0;

    // While editing, the picture is drawn again only when an event came or
    // something that changes without one did: the level, the blink, the
    // notice, the search's progress.
    struct ViewStamp {
        unsigned revision = 0;
        bool blink = false, notice = false;
        std::string status;
        int searchState = 0, bestDistance = 0, tenths = 0;
        long states = 0;
        std::string searchMessage;
        bool operator==(const ViewStamp& o) const {
            return revision == o.revision && blink == o.blink && notice == o.notice && status == o.status &&
                   searchState == o.searchState && bestDistance == o.bestDistance && tenths == o.tenths &&
                   states == o.states && searchMessage == o.searchMessage;
        }
    };
    ViewStamp viewStamp() const;
    ViewStamp drawnStamp_;
    bool drawnValid_ = false;
    long picturesDrawn_ = 0;
    int32_t previewClock_ = 0;  // the GameClock the still preview is drawn at
};
