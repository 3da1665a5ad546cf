#include "frontend/worldevents.h"

#include "audio/music.h"
#include "audio/sound.h"
#include "core/gamestate.h"
#include "core/stepio.h"
#include "gfx/effects.h"

void playWorldEvents(WorldEvents* events) {
    if (!events) return;
    for (const WorldEvent& e : events->list) {
        switch (e.type) {
        case WorldEvent::Sound: playSound(e.a); break;
        case WorldEvent::SoundOnce: playSoundOnce(e.a); break;
        case WorldEvent::MusicStart:
            if (options.music && e.a >= 0 && static_cast<size_t>(e.a) < events->names.size())
                startMusic(events->names[e.a].c_str());
            break;
        case WorldEvent::MusicStop:
            if (options.music) stopMusic();
            break;
        default: applyWorldVisuals(e); break;
        }
    }
    events->clear();
}

void keepLevelMusic(bool levelHasMusic) {
    if (options.music && levelHasMusic && tickMusic() == 0) startMusic(nullptr);
}
