// Effect presets as direct parameter changes, in order.
#include "music/playing/effect_presets.h"

#include <initializer_list>

namespace {

// The plug-in parameters the presets set.
enum PresetParam : int {
    // Each value is the index handed to setParameter, so renumbering one moves every preset that
    // sets it onto another plug-in parameter.
    kFilterEnvAttack = 58,
    kFilterEnvDecay = 59,
    kFilterEnvSustainRate = 60,
    kFilterEnvRelease = 61,
    kFilterEnvSustainLevel = 62,
    kGlobalFilterType = 63,
    kGlobalFilterFrequency = 64,
    kGlobalFilterQ = 65,
    kGlobalFilterBandwidth = 66,
    kGlobalFilterGain = 67,
    kChorusType = 68,
    kChorusDepth = 69,
    kChorusRate = 70,
    kChorusFeedback = 71,
    kChorusLevel = 72,
    kChorusSpread = 73,
    kDelayType = 74,
    kDelayTime = 75,
    kDelayFeedback = 76,
    kDelayTone = 77,
    kDelayDryWet = 78,
    kDelaySpread = 79,
    kVibratoOn = 80,
    kVibratoType = 81,
    kVibratoDelay = 82,
    kVibratoDepth = 83,
    kVibratoRate = 84,
    kGlobalFilterLfoOn = 85,
    kGlobalFilterLfoType = 86,
    kGlobalFilterLfoDepth = 87,
    kGlobalFilterLfoRate = 88,
    kVoiceFilterType = 89,
    kVoiceFilterFrequency = 90,
    kVoiceFilterQ = 91,
    kVoiceFilterBandwidth = 92,
    kVoiceFilterGain = 93,
    kVoiceFilterEnvAmount = 94,
};

}  // namespace

void ApplyEffectPreset(AEffect* effect, const EffectPreset& preset) {
    if (!effect) return;
    // Each change reaches the plug-in at once, in the order its case lists it; nothing is batched
    // or clamped.
    auto set = [effect](int index, float value) { effect->setParameter(effect, index, value); };
    // value1 picks a type or switch and gets a per-kind step: times 0.125 (type 8 sends 1.0),
    // times 0.5 (switch 2 sends 1.0) or divided by 3 (type 3 sends 1.0).
    const float value1 = static_cast<float>(preset.value1);
    // value(n) is the preset's float field valuen, n = 2..11.
    auto value = [&preset](int n) { return preset.values[n - 2]; };
    // Any other type falls to default and leaves the instance unchanged.
    switch (preset.type) {
    case FX_OFF:
        // Only the six type and on switches go to 0; depths, rates and levels keep their last
        // values for the next preset.
        for (int index : {kVoiceFilterType, kGlobalFilterType, kChorusType, kDelayType, kVibratoOn,
                          kGlobalFilterLfoOn})
            set(index, 0.0f);
        break;
    // The ten level fields are divided by 127, so 127 sends 1.0 and 64 about 0.504; a field above
    // 127 would send more than 1.0.
    case FX_VOICE_FILTER:
        set(kVoiceFilterType, value1 * 0.125f);
        set(kVoiceFilterFrequency, value(2) / 127.0f);
        set(kVoiceFilterQ, value(3) / 127.0f);
        set(kVoiceFilterBandwidth, value(4) / 127.0f);
        set(kVoiceFilterGain, value(5) / 127.0f);
        set(kVoiceFilterEnvAmount, value(6) / 127.0f);
        set(kFilterEnvAttack, value(7) / 127.0f);
        set(kFilterEnvDecay, value(8) / 127.0f);
        set(kFilterEnvSustainRate, value(9) / 127.0f);
        set(kFilterEnvRelease, value(10) / 127.0f);
        set(kFilterEnvSustainLevel, value(11) / 127.0f);
        break;
    // LFO on is scaled like a three-step switch (0, 0.5, 1.0) and LFO type in quarters, so type 4
    // sends 1.0.
    case FX_GLOBAL_FILTER:
        set(kGlobalFilterType, value1 * 0.125f);
        set(kGlobalFilterFrequency, value(2) / 127.0f);
        set(kGlobalFilterQ, value(3) / 127.0f);
        set(kGlobalFilterBandwidth, value(4) / 127.0f);
        set(kGlobalFilterGain, value(5) / 127.0f);
        set(kGlobalFilterLfoOn, value(6) * 0.5f);
        set(kGlobalFilterLfoType, value(7) * 0.25f);
        set(kGlobalFilterLfoDepth, value(8) / 127.0f);
        set(kGlobalFilterLfoRate, value(9) / 127.0f);
        break;
    case FX_CHORUS:
        set(kChorusType, value1 / 3.0f);
        set(kChorusDepth, value(2) / 127.0f);
        set(kChorusRate, value(3) / 127.0f);
        set(kChorusFeedback, value(4) / 127.0f);
        set(kChorusLevel, value(5) / 127.0f);
        set(kChorusSpread, value(6) / 127.0f);
        break;
    // Delay time is divided by 999 rather than 127: 999 sends 1.0 and 500 about 0.5005.
    case FX_DELAY:
        set(kDelayType, value1 / 3.0f);
        set(kDelayTime, value(2) / 999.0f);
        set(kDelayFeedback, value(3) / 127.0f);
        set(kDelayTone, value(4) / 127.0f);
        set(kDelayDryWet, value(5) / 127.0f);
        set(kDelaySpread, value(6) / 127.0f);
        break;
    // Only value1 to value5 are used here; value2 is a type in quarters, like the global filter's
    // LFO type.
    case FX_VIBRATO:
        set(kVibratoOn, value1 * 0.5f);
        set(kVibratoType, value(2) * 0.25f);
        set(kVibratoDelay, value(3) / 127.0f);
        set(kVibratoDepth, value(4) / 127.0f);
        set(kVibratoRate, value(5) / 127.0f);
        break;
    default:
        break;
    }
}
