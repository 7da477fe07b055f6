// FM engine throughput: operator samples and voice samples per second of
// CPU, the voice with its filter off, on (moving low-pass), and as a ladder.
#include <benchmark/benchmark.h>

#include "synth/engine/engine_tables.h"
#include "synth/engine/fm_operator.h"
#include "synth/engine/fm_voice.h"
#include "synth/params/param_index.h"

namespace {

void setOperator(CFmOperator& op, int tl, int multiple, int waveform) {
    op.tlLevel = (128 - tl) * 8;
    op.multiple = multiple;
    op.waveform = waveform;
    op.attackRate = 31;
    op.decayRate = 4;
    op.sustainRate = 0;
    op.releaseRate = 8;
    op.egStages[1].target = gSustainLevelTable[4];
    op.updateAttackRate();
    op.updateDecayRate();
    op.updateSustainRate();
    op.updateReleaseRate();
}

void BM_Operator(benchmark::State& state) {
    CFmOperator op;
    setOperator(op, 0, 2, 0);
    op.keycode = 69;
    op.keyState = 1;
    op.attenuation = 0;
    double modulation = 0.0;
    for (auto _ : state) {
        modulation = op.outputModulated(modulation * 0.5, 12, 40, true);
        benchmark::DoNotOptimize(modulation);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Operator);

// A busy voice: algorithm 4 with feedback, chip LFO and sine vibrato; the
// note restarts every 20,000 samples so the filter envelope keeps moving.
void BM_Voice(benchmark::State& state) {
    CFmVoice v;
    for (int i = 0; i < 4; ++i) {
        setOperator(v.ops[i], i % 2 ? 0 : 30, 2 * (i + 1), i);
        v.ops[i].feedbackShift = 4;
    }
    v.params[kAlgorithm] = 4;
    v.chipLfo.pmd = 60;
    v.chipLfo.pmMul = 4;
    v.chipLfo.pmDepth = 240;
    v.chipLfo.amd = 50;
    v.chipLfo.amShift = 1;
    v.vibLfo.on = true;
    v.vibLfo.depth = 2.0;
    v.filterEnv.amount = 0.4f;
    v.filterEnv.targetLevel = 0.3;
    v.filterEnv.setFilterType(static_cast<float>(state.range(0)) / 8.0f);
    int untilRestart = 0;
    for (auto _ : state) {
        if (untilRestart-- == 0) {
            v.noteOn(57, 100);
            untilRestart = 20000;
        }
        benchmark::DoNotOptimize(v.render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Voice)->Arg(0)->Arg(1)->Arg(2)->ArgName("filterType");

void BM_IdleVoice(benchmark::State& state) {
    CFmVoice v;
    for (auto _ : state) benchmark::DoNotOptimize(v.render());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleVoice);

}  // namespace

BENCHMARK_MAIN();
