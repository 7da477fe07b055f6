// The mixer's level and pan laws and its conversion to 16-bit output. Inside
// the mixer samples are floats with full scale +-1.0; sampled-voice values
// are integers on the 16-bit scale.
#pragma once

// The gain of a level 0..255 (an FM channel's volume): 2^((4 x volume -
// 1024) / 64) rounded down to 1/1024, in single precision: unity at 256, a
// doubling every 16 units, 0 below 96.
float FmChannelGain(int volume);

// The same law in double precision for a sampled voice of a sample list,
// whose volume has no upper limit.
double ListVoiceGain(int volume);

// One master sample to the output: x times 32,767, limited to -32,768 ..
// 32,767 and truncated toward zero; a value that is not a number gives
// -32,768.
int ToOutputSample(float x);
