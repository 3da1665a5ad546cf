// What play keeps besides the world: the rewind history of the level being
// played (Backspace held runs it backwards at twice the speed) and the
// results that become records.
#pragma once
#include <cstddef>

#include "core/stepio.h"

struct Level;
class RewindHistory;

// The history of the current run (tests read it).
RewindHistory& playHistory();

// Called each frame of play before the tick. While Backspace is held the
// level goes back two steps per 20 ms and true is returned: no tick runs.
// On release the GameClock is set back to the world's time, so play goes on
// from there as after a pause.
bool rewindFrame(Level* level);
// The game tick with each step recorded; a level not ticked before starts a
// new history.
void playTick(Level* level, StepKeys keys, WorldEvents* events);
// The level was completed: a run from the level's own file, without the
// crystal key, is offered to the records. Sets the end-of-level line.
void noteLevelDone(const Level* level);
// While a stored solution plays: one step per tick call, each with the
// solution's keys for that step, so a frame of any length replays it
// exactly. True when it is over: the level completed (lastWatchCompletedAt
// says when), or five seconds after its last key without that.
bool playWatchedTick(Level* level, WorldEvents* events);
#ifdef __EMSCRIPTEN__
// The page's test hook: from the next step of the level being played, step
// i takes the keys of line-script step i ("R 20" lines), one step per 20 ms
// of game time whatever the frames are; the run counts as the player's.
// False when no level is under way or the script does not read.
bool feedStepKeys(const char* script);
bool feedingStepKeys(const Level* level);
void playFedTick(Level* level, WorldEvents* events);
#endif
// Ctrl+N filled the crystal count: this run sets no record.
void markRunCheated();
// Ctrl+N held: the level's crystal target is reached at once (and the run
// marked as above).
void crystalKey(Level* level);
// Backspace on the game-over screen: the dead player may rewind too.
bool wantsRewind();
// While rewinding, "REWIND" at the top right says so.
void drawRewindNotice();
// With the readout option: the steps walked and the time of this run, as
// the records count them ("112 0:38"); false when there is none to show.
bool readoutText(char* out, size_t size);
// Draws it in the status row's right corner (readoutPlace).
void drawReadout();
// While a stored solution plays, "SOLUTION" in the same place.
void drawWatchNotice();
