// FluidSynth, opened when music first needs it: a game with music off never
// loads the library or the few dozen it pulls in. It stays a dependency of
// the package like any other; only the loading waits.
#pragma once
#include <fluidsynth.h>

struct FluidLib {
    decltype(&new_fluid_settings) newSettings;
    decltype(&delete_fluid_settings) deleteSettings;
    decltype(&fluid_settings_setint) settingsSetInt;
    decltype(&fluid_settings_getnum) settingsGetNum;
    decltype(&fluid_settings_dupstr) settingsDupStr;
    decltype(&fluid_free) free;
    decltype(&fluid_set_log_function) setLogFunction;
    decltype(&new_fluid_synth) newSynth;
    decltype(&delete_fluid_synth) deleteSynth;
    decltype(&fluid_synth_sfload) sfload;
    decltype(&fluid_synth_get_gain) getGain;
    decltype(&fluid_synth_set_gain) setGain;
    decltype(&fluid_synth_noteon) noteOn;
    decltype(&fluid_synth_noteoff) noteOff;
    decltype(&fluid_synth_key_pressure) keyPressure;
    decltype(&fluid_synth_cc) cc;
    decltype(&fluid_synth_program_change) programChange;
    decltype(&fluid_synth_channel_pressure) channelPressure;
    decltype(&fluid_synth_pitch_bend) pitchBend;
    decltype(&fluid_synth_all_notes_off) allNotesOff;
    decltype(&fluid_synth_write_s16) writeS16;
};

// The library's functions, loaded on the first call (from any thread); null
// when it cannot be opened, after one log line saying why.
const FluidLib* fluidLib();
