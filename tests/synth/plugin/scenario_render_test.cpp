// Whole instances played through processEvents and processReplacing, pinned
// bit for bit: every algorithm, filter type, LF2 and vibrato shape, chip LFO
// wave, effect arrangement, voice stealing, odd block sizes and event
// offsets, noise sources sharing the one generator. The checksum covers the
// output samples and, after every block, the engine's double-precision state
// (filter memories, operator feedback, envelope levels), so that a change in
// the last bit of a voice sample shows even where the float output hides it.
// Any optimisation of the render must leave every sum unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "synth/engine/engine_tables.h"
#include "synth/params/param_index.h"
#include "synth/params/param_max.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"

namespace {

struct Setting {
    int index;
    float value;
};

// A voice parameter's integer n as the normalised value that sends it.
Setting voice(int index, int n) { return {index, static_cast<float>(n) / kParamMax[index]}; }

// Every parameter, set in index order as a program change sets them: a
// layered FM sound with chip LFO, vibrato, voice filter envelope and LF2
// sweeping a global low-pass; effects off.
std::vector<Setting> baseProgram() {
    std::vector<Setting> s;
    const int voiceWide[kOp1AttackRate] = {4, 5, 15, 3, 0, 0, 180, 40, 60, 3, 2};
    for (int i = 0; i < kOp1AttackRate; ++i) s.push_back(voice(i, voiceWide[i]));
    const int ops[4][kOpParamStride] = {
        {31, 8, 3, 9, 4, 30, 1, 3, 13, 0, 0},
        {25, 6, 2, 7, 2, 24, 2, 1, 7, 1, 0},
        {28, 5, 6, 10, 6, 35, 3, 2, 23, 0, 1},
        {27, 9, 2, 8, 3, 26, 0, 1, 4, 0, 0},
    };
    for (int o = 0; o < 4; ++o)
        for (int k = 0; k < kOpParamStride; ++k) s.push_back(voice(kOp1AttackRate + kOpParamStride * o + k, ops[o][k]));
    const float rest[kParamCount - kNoiseSwitch] = {
        0.0f,        0.0f,        1.0f,                                         // 55-57 noise off, polyphony 8
        90 / 127.0f, 80 / 127.0f, 70 / 127.0f, 85 / 127.0f, 64 / 127.0f,        // 58-62 filter envelope
        0.125f,      0.7f,        0.3f,        0.3f,        0.4f,               // 63-67 global low-pass
        0.0f,        0.2f,        0.4f,        0.3f,        0.5f,        0.5f,  // 68-73 chorus off
        0.0f,        0.2f,        0.4f,        0.8f,        0.4f,        0.5f,  // 74-79 delay off
        1.0f,        1 / 3.0f,    0.05f,       0.3f,        0.2f,               // 80-84 sine vibrato
        1.0f,        1 / 3.0f,    0.6f,        0.3f,                            // 85-88 LF2 sine
        0.125f,      0.5f,        0.3f,        0.3f,        0.4f,        0.8f,  // 89-94 voice low-pass
        1.0f,        12 / 127.0f,                                               // 95-96 key sync, bend range
    };
    for (int i = 0; i < kParamCount - kNoiseSwitch; ++i) s.push_back({kNoiseSwitch + i, rest[i]});
    return s;
}

// What happens at a frame: a MIDI message queued for the block holding that
// frame, or a parameter set by the host before that block.
struct Step {
    int frame;
    int status;  // 0: a parameter change
    int data1;
    int data2;
    float value = 0.0f;
};

struct Performance {
    std::vector<Step> steps;  // in frame order
    int frames;
    int blockSize = 441;
};

Step midi(int frame, int status, int d1, int d2) { return {frame, status, d1, d2}; }
Step param(int frame, int index, float value) { return {frame, 0, index, 0, value}; }

// keys struck at staggered odd offsets, held, released in turn, and the
// release rendered.
Performance chord(std::vector<int> keys, int velocity = 100, int hold = 12000, int release = 8000,
                  int blockSize = 441) {
    Performance p;
    for (size_t k = 0; k < keys.size(); ++k)
        p.steps.push_back(midi(static_cast<int>(17 * k + 3 * (k % 3)), 0x90, keys[k], velocity));
    for (size_t k = 0; k < keys.size(); ++k)
        p.steps.push_back(midi(hold + static_cast<int>(29 * k), 0x80, keys[k], 64));
    p.frames = hold + release;
    p.blockSize = blockSize;
    return p;
}

const std::vector<int> kEightKeys = {48, 55, 60, 64, 67, 71, 74, 79};

// Eight notes struck on one frame, their filter envelopes moving in step,
// struck again while they sound, then released together.
Performance struckTogether() {
    Performance p;
    for (int strike : {211, 9000})
        for (int key : kEightKeys) p.steps.push_back(midi(strike, 0x90, key, 90));
    for (int key : kEightKeys) p.steps.push_back(midi(15000, 0x80, key, 64));
    p.frames = 21000;
    return p;
}

Performance eightNotes(int blockSize = 441) { return chord(kEightKeys, 100, 12000, 8000, blockSize); }

// Notes struck one after another, each held a while: with fewer voices than
// notes the oldest voices are taken.
Performance stealing() {
    Performance p;
    for (int k = 0; k < 12; ++k) {
        p.steps.push_back(midi(1500 * k + 7, 0x90, 50 + 3 * k, 60 + 5 * k));
        if (k % 3 == 2) p.steps.push_back(midi(1500 * k + 700, 0x80, 50 + 3 * (k - 1), 64));
    }
    p.steps.push_back(midi(19000, 0x80, 83, 64));
    p.frames = 26000;
    return p;
}

// Bends both ways, the highest keys and a retriggered key.
Performance bendsAndHighKeys() {
    Performance p = chord({60, 120, 124, 127}, 110, 9000, 5000);
    const int bends[] = {0x7f7f, 0x0000, 0x2000, 0x5000, 0x1000};
    for (int i = 0; i < 5; ++i) p.steps.push_back(midi(1500 + 1500 * i, 0xE0, bends[i] & 0x7f, bends[i] >> 7));
    p.steps.push_back(midi(4000, 0x90, 60, 30));
    std::stable_sort(p.steps.begin(), p.steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return p;
}

// The controller map while notes sound: filter settings, effect and filter
// types stepped, the output stage switched off and on.
Performance controllers() {
    Performance p = chord({45, 57, 64, 69}, 120, 14000, 6000);
    const int moves[][3] = {{1000, 1, 90},  {1500, 2, 30},  {2000, 3, 100},  {2500, 4, 20},  {3000, 65, 0},
                            {3500, 68, 0},  {4000, 69, 0},  {4500, 85, 70},  {5000, 86, 90}, {5500, 88, 10},
                            {6000, 93, 50}, {6500, 94, 80}, {7000, 101, 64}, {7500, 70, 0},  {9000, 78, 0},
                            {9500, 73, 0},  {10000, 77, 0}, {10500, 96, 40}};
    for (const auto& m : moves) p.steps.push_back(midi(m[0], 0xB0, m[1], m[2]));
    std::stable_sort(p.steps.begin(), p.steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return p;
}

// The performance with the settings set one after another, the first at
// frame first and each next every frames later.
Performance withParameterMoves(Performance p, std::initializer_list<Setting> moves, int first, int every) {
    int frame = first;
    for (const Setting& m : moves) {
        p.steps.push_back(param(frame, m.index, m.value));
        frame += every;
    }
    std::stable_sort(p.steps.begin(), p.steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return p;
}

// A host changing effect and filter settings between blocks while notes
// sound: delay times and chorus depths move the write positions and silence
// the lines.
Performance hostChanges() {
    return withParameterMoves(chord({50, 62, 69, 74}, 100, 16000, 10000),
                              {{kDelayTime, 0.05f}, {kChorusDepth, 0.5f}, {kChorusSpread, 0.2f}, {kDelaySpread, 0.9f},
                               {kDelayTime, 0.011f}, {kChorusRate, 0.8f}, {kDelayTone, 0.3f}, {kDelayFeedback, 0.9f},
                               {kVoiceFilterType, 0.25f}, {kGlobalFilterType, 0.5f}, {kGlobalFilterFreq, 0.1f},
                               {kDelayTime, 0.3f}},
                              1323, 1764);
}

// The chorus switched from mono, where one unit runs twice a frame, to
// stereo and back while notes sound: the two units' modulation apart.
Performance chorusModes() {
    return withParameterMoves(eightNotes(),
                              {{kChorusType, 1.0f}, {kChorusSpread, 0.7f}, {kChorusType, 0.5f}, {kChorusType, 1.0f}},
                              2205, 3969);
}

// The global filter switched on and later off again while LF2 moves its
// cutoff.
Performance globalFilterSwitched() {
    Performance p = eightNotes();
    p.steps.push_back(param(6615, kGlobalFilterType, 0.125f));
    p.steps.push_back(param(13230, kGlobalFilterType, 0.0f));
    p.steps.push_back(param(15435, kGlobalFilterType, 0.5f));
    std::stable_sort(p.steps.begin(), p.steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return p;
}

// FNV-1a over the output samples and the engine state after every block.
class StateChecksum {
public:
    void add(std::uint64_t bits, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 0x100000001b3ull;
        }
    }
    void add(double x) { add(std::bit_cast<std::uint64_t>(x), 8); }
    void add(float x) { add(std::bit_cast<std::uint32_t>(x), 4); }
    void add(int x) { add(static_cast<std::uint32_t>(x), 4); }

    void addState(const QuorbelVST& q) {
        for (const CFmVoice& v : q.voices) {
            add(v.active);
            add(v.filterEnv.level);
            add(v.filterEnv.filter.lastOutput);
            add(v.filterEnv.filter.y1);
            add(v.filterEnv.filter.x1);
            for (const CFmOperator& op : v.ops) {
                add(static_cast<int>(op.phase));
                add(op.attenuation);
                add(op.keyState);
                add(op.amplitude);
            }
            add(v.ops[0].prevOutput);
            add(v.ops[0].feedbackValue);
            add(v.chipLfo.index);
        }
        add(q.globalFilter.lastOutput);
        add(q.globalFilter.y1);
        add(q.globalFilter.x1);
        add(q.outStage.gain);
        add(q.outStage.releaseCount);
    }

    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

struct Result {
    std::uint64_t checksum;
    float loudest;
};

// Plays the performance on each of the instances in turn, block by block.
Result perform(std::vector<QuorbelVST*> instances, const Performance& p) {
    StateChecksum sum;
    float loudest = 0.0f;
    StereoBuffer out(p.blockSize);
    size_t next = 0;
    for (int start = 0; start < p.frames; start += p.blockSize) {
        const int frames = std::min(p.blockSize, p.frames - start);
        MidiBlock block;
        for (; next < p.steps.size() && p.steps[next].frame < start + frames; ++next) {
            const Step& s = p.steps[next];
            if (s.status == 0) {
                for (QuorbelVST* q : instances) q->setParameter(s.data1, s.value);
            } else {
                block.add(s.frame - start, s.status, s.data1, s.data2);
            }
        }
        for (QuorbelVST* q : instances) {
            q->processEvents(block.events());
            q->processReplacing(nullptr, out.data(), frames);
            for (int i = 0; i < frames; ++i) {
                sum.add(out.left[i]);
                sum.add(out.right[i]);
                loudest = std::max({loudest, std::fabs(out.left[i]), std::fabs(out.right[i])});
            }
            sum.addState(*q);
        }
    }
    return {sum.value(), loudest};
}

struct Scenario {
    const char* name;
    std::vector<Setting> settings;  // over the base program
    Performance performance;
    std::uint64_t expected;
    int instances = 1;
};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> list;
    auto add = [&](const char* name, std::vector<Setting> settings, Performance p, std::uint64_t expected,
                   int instances = 1) {
        list.push_back({name, std::move(settings), std::move(p), expected, instances});
    };

    // Every algorithm, with operators of every waveform and feedback level.
    const char* algorithms[8] = {"algorithm 0", "algorithm 1", "algorithm 2", "algorithm 3",
                                 "algorithm 4", "algorithm 5", "algorithm 6", "algorithm 7"};
    const std::uint64_t algorithmSums[8] = {18315685754642183335ull, 9001134223203961721ull,  15308155876034851783ull,
                                            15521575473129626408ull, 11013796907180773546ull, 14834801878768998942ull,
                                            12504502581034042692ull, 7284908549002952163ull};
    for (int a = 0; a < 8; ++a)
        add(algorithms[a],
            {voice(kAlgorithm, a), voice(kFeedback, a), voice(kOp1Waveform, a % 4), voice(kOp2Waveform, (a + 1) % 4),
             voice(kOp3Waveform, (a + 2) % 4)},
            eightNotes(), algorithmSums[a]);

    // Every voice filter type, the envelope moving up and down.
    const char* voiceFilters[9] = {"voice filter off", "voice low-pass",   "voice ladder",
                                   "voice high-pass",  "voice band-pass",  "voice notch",
                                   "voice low shelf",  "voice high shelf", "voice peaking"};
    const std::uint64_t voiceFilterSums[9] = {
        13441507633831832626ull, 3913607786355100399ull,  14522986732112296944ull,
        16585449859368594284ull, 14033909748160478807ull, 16810993669750727184ull,
        17953655319719841880ull, 6048743239253862360ull,  13876796358756298931ull};
    for (int t = 0; t < 9; ++t)
        add(voiceFilters[t],
            {{kVoiceFilterType, t / 8.0f}, {kFilterEnvAmount, t % 2 ? 0.15f : 0.85f}, {kVoiceFilterFreq, 0.35f},
             {kVoiceFilterResonance, 0.6f}, {kVoiceFilterBandwidth, 0.4f}},
            eightNotes(), voiceFilterSums[t]);

    // Every global filter type under a fast LF2 sweep.
    const char* globalFilters[9] = {"global filter off", "global low-pass",   "global ladder",
                                    "global high-pass",  "global band-pass",  "global notch",
                                    "global low shelf",  "global high shelf", "global peaking"};
    const std::uint64_t globalFilterSums[9] = {
        7295728417208496711ull,  11564055546471187465ull, 18265821082589537424ull,
        11497557790668324353ull, 4459357270208650061ull,  12346594092902160069ull,
        16409077524352808305ull, 8832548346762588202ull,  12879323019070223633ull};
    for (int t = 0; t < 9; ++t)
        add(globalFilters[t],
            {{kGlobalFilterType, t / 8.0f}, {kGlobalFilterFreq, 0.3f}, {kGlobalFilterResonance, 0.7f},
             {kLfo2Rate, 0.9f}, {kLfo2Depth, 1.0f}},
            eightNotes(), globalFilterSums[t]);

    // Every LF2 shape, and LF2 off.
    const char* lf2Shapes[5] = {"LF2 triangle", "LF2 sine", "LF2 saw", "LF2 square", "LF2 off"};
    const std::uint64_t lf2Sums[5] = {16112201822282499756ull, 17681636914715869077ull, 17403039181531822074ull,
                                      14563175477108573720ull, 8690895277027081528ull};
    for (int s = 0; s < 4; ++s)
        add(lf2Shapes[s],
            {{kLfo2Type, s / 3.0f}, {kLfo2Rate, 0.7f}, {kLfo2Depth, 0.8f}, {kGlobalFilterType, s % 2 ? 0.125f : 0.25f}},
            eightNotes(), lf2Sums[s]);
    add(lf2Shapes[4], {{kLfo2Switch, 0.0f}}, eightNotes(), lf2Sums[4]);

    // Every vibrato shape, with and without its delay, and vibrato off.
    const char* vibratoShapes[5] = {"vibrato triangle", "vibrato sine", "vibrato saw", "vibrato square", "vibrato off"};
    const std::uint64_t vibratoSums[5] = {10852430040777637327ull, 14256785296600568796ull, 15157110620458973885ull,
                                          1565982239515427723ull, 7224106206045313325ull};
    for (int s = 0; s < 4; ++s)
        add(vibratoShapes[s],
            {{kVibratoType, s / 3.0f}, {kVibratoDelay, s % 2 ? 0.0f : 0.1f}, {kVibratoDepth, 0.6f},
             {kVibratoRate, 0.35f}},
            eightNotes(), vibratoSums[s]);
    add(vibratoShapes[4], {{kVibratoSwitch, 0.0f}}, eightNotes(), vibratoSums[4]);

    // Every chip LFO wave with deep pitch and amplitude modulation; noise
    // draws from the shared generator.
    const char* chipWaves[4] = {"chip LFO saw", "chip LFO square", "chip LFO triangle", "chip LFO noise"};
    const std::uint64_t chipSums[4] = {15939228008439554122ull, 5346425793508028794ull, 12651257382376219101ull,
                                       13476564877024682072ull};
    for (int w = 0; w < 4; ++w)
        add(chipWaves[w],
            {voice(kChipLfoWave, w), voice(kChipLfoSpeed, 230 + 8 * w), voice(kChipLfoPmd, 127),
             voice(kChipLfoAmd, 127), voice(kChipLfoPms, 7), voice(kChipLfoAms, 3)},
            eightNotes(), chipSums[w]);
    add("chip LFO slow with AM on held notes",
        {voice(kChipLfoSpeed, 100), voice(kChipLfoAmd, 127), voice(kChipLfoAms, 1), voice(kChipLfoPms, 0)},
        chord({60, 72}, 90, 30000, 4000), 4152036357357417833ull);

    // Effects, mono and stereo, with and without the tone filter.
    add("chorus mono", {{kChorusType, 0.5f}, {kChorusFeedback, 0.6f}}, eightNotes(), 5365083246324493759ull);
    add("chorus stereo", {{kChorusType, 1.0f}, {kChorusSpread, 0.9f}}, eightNotes(), 8997854799042362596ull);
    add("chorus stereo spread left", {{kChorusType, 1.0f}, {kChorusSpread, 0.1f}, {kChorusRate, 0.9f}}, eightNotes(),
        7794184403013063270ull);
    add("delay mono", {{kDelayType, 0.5f}, {kDelayTime, 0.1f}}, eightNotes(), 3043511206204644022ull);
    add("delay stereo", {{kDelayType, 1.0f}, {kDelaySpread, 0.8f}, {kDelayTime, 0.05f}}, eightNotes(),
        10472964348983978229ull);
    add("delay stereo without tone",
        {{kDelayType, 1.0f}, {kDelayTone, 0.0f}, {kDelaySpread, 0.2f}, {kDelayTime, 0.07f}}, eightNotes(),
        13019890596531805595ull);
    add("chorus and delay stereo",
        {{kChorusType, 1.0f}, {kDelayType, 1.0f}, {kChorusSpread, 0.8f}, {kDelaySpread, 0.3f}, {kDelayTime, 0.03f}},
        eightNotes(), 18235733439361261870ull);
    add("chorus and delay mono", {{kChorusType, 0.5f}, {kDelayType, 0.5f}, {kDelayTime, 0.04f}, {kDelayFeedback, 0.8f}},
        eightNotes(), 11008008402488516679ull);
    add("chorus mono to stereo and back", {{kChorusType, 0.5f}, {kChorusFeedback, 0.6f}}, chorusModes(),
        7038994535097367184ull);
    // Long enough for the delay lines to fill and wrap: 441,000 writes in
    // stereo, two writes a frame in mono.
    add("chorus and delay stereo, lines full",
        {{kChorusType, 1.0f}, {kDelayType, 1.0f}, {kChorusSpread, 0.8f}, {kDelaySpread, 0.3f}, {kDelayTime, 0.03f}},
        chord({48, 60, 67}, 100, 450000, 8000, 4096), 8558569688025452196ull);
    add("chorus and delay mono, lines full",
        {{kChorusType, 0.5f}, {kDelayType, 0.5f}, {kDelayTime, 0.004f}, {kDelayFeedback, 0.8f}, {kDelayTone, 0.0f}},
        chord({50, 62}, 100, 228000, 4000, 441), 6638256773549471600ull);

    // LF2 at its extremes: its slowest and deepest, its fastest, a rate of
    // 0, a depth of 0; the global filter switched while LF2 moves.
    add("LF2 sine slow and deep", {{kLfo2Rate, 0.002f}, {kLfo2Depth, 1.0f}}, eightNotes(), 15925103596390099722ull);
    add("LF2 sine fastest", {{kLfo2Rate, 1.0f}, {kLfo2Depth, 1.0f}, {kGlobalFilterFreq, 0.1f}}, eightNotes(),
        13227361107522378233ull);
    add("LF2 sine rate 0", {{kLfo2Rate, 0.0f}, {kLfo2Depth, 1.0f}}, eightNotes(), 8690895277027081528ull);
    add("LF2 sine depth 0", {{kLfo2Depth, 0.0f}}, eightNotes(), 8690895277027081528ull);
    add("global filter switched while LF2 moves", {{kGlobalFilterType, 0.0f}, {kLfo2Rate, 0.9f}, {kLfo2Depth, 1.0f}},
        globalFilterSwitched(), 9566862967516753719ull);

    // Voice stealing.
    add("stealing among three voices", {{kPolyphony, 3 / 8.0f}}, stealing(), 3683117260066016890ull);
    add("stealing among eight voices", {}, stealing(), 15802249055772223381ull);
    add("one voice", {{kPolyphony, 0.0f}}, stealing(), 13898492562119380937ull);

    // Block sizes and event offsets.
    add("blocks of one frame", {{kChorusType, 1.0f}, {kDelayType, 0.5f}}, chord({48, 60, 67}, 100, 3000, 2000, 1),
        8425896448050914248ull);
    add("blocks of 37 frames", {{kDelayType, 1.0f}}, eightNotes(37), 7173375471765445840ull);
    add("blocks of 1000 frames", {{kChorusType, 0.5f}}, eightNotes(1000), 3249483062026841414ull);
    add("blocks of 4096 frames", {}, eightNotes(4096), 14997662999324555074ull);

    // Noise sources sharing the one generator.
    add("noise on every voice", {{kNoiseSwitch, 1.0f}, {kNoiseFrequency, 0.3f}, voice(kAlgorithm, 7)}, eightNotes(),
        207912465014507929ull);
    add("noise fast with chip LFO noise",
        {{kNoiseSwitch, 1.0f}, {kNoiseFrequency, 1.0f}, voice(kChipLfoWave, 3), voice(kChipLfoSpeed, 255),
         voice(kAlgorithm, 6)},
        eightNotes(), 5608370960331944575ull);
    add("two instances drawing noise in turn",
        {{kNoiseSwitch, 1.0f}, {kNoiseFrequency, 0.6f}, voice(kChipLfoWave, 3), voice(kChipLfoSpeed, 250)},
        chord({50, 57, 64}), 13044349560677938498ull, 2);

    // Envelopes and pitch.
    add("filter envelope attack 0 on every note",
        {{kFilterEnvAttack, 0.0f}, {kFilterEnvAmount, 0.95f}, {kVoiceFilterFreq, 0.1f}}, eightNotes(),
        7890747757120052817ull);
    add("filter envelope fast, second decay",
        {{kFilterEnvAttack, 1.0f}, {kFilterEnvDecay, 0.9f}, {kFilterEnvSustain, 0.95f}, {kFilterEnvRelease, 0.9f}},
        eightNotes(), 11360999802788605644ull);
    add("filter envelope amount 0", {{kFilterEnvAmount, 0.5f}}, eightNotes(), 14340244540977790590ull);
    add("filter envelope holding its sustain",
        {{kFilterEnvSustain, 0.0f}, {kFilterEnvAttack, 0.9f}, {kFilterEnvDecay, 0.9f}}, eightNotes(),
        6871605824517899256ull);
    add("filter envelope holding its sustain, ladder opening",
        {{kFilterEnvSustain, 0.0f}, {kVoiceFilterType, 0.25f}, {kFilterEnvAmount, 0.1f}, {kFilterEnvDecay, 0.85f}},
        eightNotes(37), 846544390554040119ull);
    add("filter envelope holding its sustain, filter off",
        {{kFilterEnvSustain, 0.0f}, {kVoiceFilterType, 0.0f}, {kFilterEnvDecay, 0.95f}}, eightNotes(),
        5308017128453001642ull);
    add("filter envelope holding its sustain, high-pass in blocks of one frame",
        {{kFilterEnvSustain, 0.0f}, {kVoiceFilterType, 0.375f}, {kFilterEnvAttack, 1.0f}, {kFilterEnvDecay, 1.0f},
         {kFilterEnvAmount, 0.2f}},
        chord({48, 60, 67}, 100, 3000, 2000, 1), 355804272312460822ull);
    add("operators decaying to silence while held",
        {voice(kOp1SustainRate, 31), voice(kOp2SustainRate, 25), voice(kOp3SustainRate, 28), voice(kOp4SustainRate, 20),
         voice(kOp1SustainLevel, 10), voice(kOp4SustainLevel, 10)},
        chord({52, 64}, 100, 20000, 2000), 9476651671230530119ull);
    add("slow attacks and releases",
        {voice(kOp1AttackRate, 6), voice(kOp2AttackRate, 9), voice(kOp3AttackRate, 4), voice(kOp4AttackRate, 7),
         voice(kOp4ReleaseRate, 2)},
        eightNotes(), 723422484898037464ull);
    add("bends and the highest keys", {voice(kOp1Detune2, 3), voice(kOp3Detune2, 2), {kPitchBendRange, 1.0f}},
        bendsAndHighKeys(), 2030873570972913856ull);
    add("key sync off", {{kOscKeySync, 0.0f}}, chord({60, 60, 67, 60}, 80, 8000, 4000), 18398832467028387426ull);
    add("feedback off", {voice(kFeedback, 0)}, eightNotes(), 4146465982389036235ull);
    add("loud chord through the limiter",
        {voice(kAlgorithm, 7), voice(kOp1TotalLevel, 0), voice(kOp2TotalLevel, 0), voice(kOp3TotalLevel, 0),
         voice(kOp4TotalLevel, 0), {kVoiceFilterType, 0.0f}, {kGlobalFilterType, 0.0f}},
        chord({36, 48, 60, 72, 84, 40, 52, 64}, 127, 6000, 3000), 14342875100445700443ull);
    add("controllers while notes sound", {{kDelayType, 1.0f}, {kChorusType, 0.5f}}, controllers(),
        14067177041488998875ull);
    add("host changes between blocks", {{kDelayType, 1.0f}, {kChorusType, 1.0f}}, hostChanges(),
        2226964127869220133ull);

    // Voices struck together whose filters move in step.
    add("struck together, low-pass moving",
        {{kFilterEnvAttack, 0.0f}, {kFilterEnvAmount, 0.95f}, {kVoiceFilterFreq, 0.2f}}, struckTogether(),
        17276683785502904701ull);
    add("struck together, ladder moving",
        {{kVoiceFilterType, 0.25f}, {kFilterEnvAttack, 0.3f}, {kFilterEnvAmount, 0.2f}, {kVoiceFilterFreq, 0.7f},
         {kVoiceFilterResonance, 0.7f}},
        struckTogether(), 7734138448658837201ull);
    add("struck together, band-pass moving",
        {{kVoiceFilterType, 0.5f}, {kFilterEnvAttack, 0.5f}, {kFilterEnvRelease, 0.6f}}, struckTogether(),
        11351973470472494470ull);
    add("struck together, peaking moving",
        {{kVoiceFilterType, 1.0f}, {kFilterEnvAttack, 0.2f}, {kVoiceFilterGain, 0.9f}, {kFilterEnvAmount, 0.1f}},
        struckTogether(), 15881643220506724293ull);
    return list;
}

TEST(ScenarioRender, EveryScenarioRendersExactlyAsPinned) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        gNoiseSeed.store(0x2545f491u);
        std::vector<std::unique_ptr<QuorbelVST>> owned;
        std::vector<QuorbelVST*> instances;
        for (int i = 0; i < s.instances; ++i) {
            owned.push_back(std::make_unique<QuorbelVST>(HostRecorder::callback));
            for (const Setting& b : baseProgram()) owned.back()->setParameter(b.index, b.value);
            for (const Setting& o : s.settings) owned.back()->setParameter(o.index, o.value);
            instances.push_back(owned.back().get());
        }
        const Result r = perform(instances, s.performance);
        EXPECT_GT(r.loudest, 0.001f) << "audible";
        EXPECT_EQ(r.checksum, s.expected) << s.name;
    }
}

}  // namespace
