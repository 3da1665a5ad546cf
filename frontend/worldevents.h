// Plays what the world asked for during a tick or a level load: sounds and
// music through audio/, effects and animation restarts through gfx/.
#pragma once

struct WorldEvents;

// In the order asked: sounds, music (when the music option is on), effects.
// Empties the queue.
void playWorldEvents(WorldEvents* events);
// Restarts the level's song when it has ended, as each frame of play does.
void keepLevelMusic(bool levelHasMusic);
