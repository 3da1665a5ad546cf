#include "platform/fluid_lib.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#ifndef GD_FLUIDSYNTH_SONAME
#define GD_FLUIDSYNTH_SONAME "libfluidsynth.so.3"
#endif

namespace {

FluidLib lib;
const FluidLib* loaded = nullptr;

template <typename T>
bool bind(void* handle, T* slot, const char* name) {
    *slot = reinterpret_cast<T>(dlsym(handle, name));
    return *slot != nullptr;
}

const FluidLib* open() {
    // The name the build linked against, so the ABI is the headers' own.
    void* h = dlopen(GD_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        printf("FluidSynth: cannot load %s: %s\n", GD_FLUIDSYNTH_SONAME, why ? why : "not found");
        fflush(stdout);
        return nullptr;
    }
    bool ok = bind(h, &lib.newSettings, "new_fluid_settings") &&
              bind(h, &lib.deleteSettings, "delete_fluid_settings") &&
              bind(h, &lib.settingsSetInt, "fluid_settings_setint") &&
              bind(h, &lib.settingsGetNum, "fluid_settings_getnum") &&
              bind(h, &lib.settingsDupStr, "fluid_settings_dupstr") && bind(h, &lib.free, "fluid_free") &&
              bind(h, &lib.setLogFunction, "fluid_set_log_function") &&
              bind(h, &lib.newSynth, "new_fluid_synth") && bind(h, &lib.deleteSynth, "delete_fluid_synth") &&
              bind(h, &lib.sfload, "fluid_synth_sfload") && bind(h, &lib.getGain, "fluid_synth_get_gain") &&
              bind(h, &lib.setGain, "fluid_synth_set_gain") && bind(h, &lib.noteOn, "fluid_synth_noteon") &&
              bind(h, &lib.noteOff, "fluid_synth_noteoff") &&
              bind(h, &lib.keyPressure, "fluid_synth_key_pressure") && bind(h, &lib.cc, "fluid_synth_cc") &&
              bind(h, &lib.programChange, "fluid_synth_program_change") &&
              bind(h, &lib.channelPressure, "fluid_synth_channel_pressure") &&
              bind(h, &lib.pitchBend, "fluid_synth_pitch_bend") &&
              bind(h, &lib.allNotesOff, "fluid_synth_all_notes_off") &&
              bind(h, &lib.writeS16, "fluid_synth_write_s16");
    if (!ok) {
        printf("FluidSynth: %s lacks a function the game uses\n", GD_FLUIDSYNTH_SONAME);
        fflush(stdout);
        dlclose(h);
        return nullptr;
    }
    // Kept open for the whole run: the synthesizer lives until shut-down.
    return &lib;
}

}  // namespace

const FluidLib* fluidLib() {
    static std::once_flag once;
    std::call_once(once, [] { loaded = open(); });
    return loaded;
}
