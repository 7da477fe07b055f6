// A song's effect presets applied to an FM channel's plug-in instance as
// direct parameter changes.
#pragma once

#include "music/songs/song_store.h"
#include "platform/vst2/vst2.h"

enum EffectPresetType : int {
    FX_OFF = 0,
    FX_VOICE_FILTER = 1,
    FX_GLOBAL_FILTER = 2,
    FX_CHORUS = 3,
    FX_DELAY = 4,
    FX_VIBRATO = 5,
};

// Sets the parameters preset's type names on effect, in their order; a type
// outside 0..5, or a null effect, changes nothing. value12 is never sent.
void ApplyEffectPreset(AEffect* effect, const EffectPreset& preset);
