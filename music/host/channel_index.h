// The mixer channels: channel c is the five consecutive host slots 5c to
// 5c + 4, the first the instrument, the other four insert effects in series.
#pragma once

enum ChannelIndex : int {
    CH_FM_FIRST = 0,   // channels 0 to 7: the FM tracks
    CH_PCM_FIRST = 8,  // channels 8 to 15: the sampled-voice tracks
    CH_SEND_A = 16,
    CH_SEND_B = 17,
    CH_MASTER = 18,
};

constexpr int kMixerChannelCount = 19;
constexpr int kFmChannelCount = 8;
constexpr int kSlotsPerChannel = 5;
constexpr int kInsertSlotsPerChannel = kSlotsPerChannel - 1;
constexpr int kHostSlotCount = kMixerChannelCount * kSlotsPerChannel;
