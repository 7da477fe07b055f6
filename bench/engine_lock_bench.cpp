// How long processReplacing can wait on the engine lock while a host thread
// changes programs, chunks and parameters as fast as it can. The audio
// thread renders 32-frame blocks of eight sounding voices with stereo chorus
// and delay, about every 200 us; its wait is the time from the call to the
// start of rendering, which processReplacing reaches once it holds the lock.
// The host thread switches between two programs whose effects differ (every
// switch moves and silences the delay lines), reads and writes preset chunks
// and sets single parameters. The same waits with no host thread give the
// floor that the machine's own scheduling sets. The audio thread runs at a
// real-time priority, as a host's audio thread does, where the system allows
// it, and sleeps between blocks. The instance is switched on for processing
// first, as a host does. With the argument 1, as many busy threads as there
// are cores compete with the host thread, so that it is pre-empted at any
// point of its calls. With the argument 2 the host thread only reads: the
// waits without the work of applying changes.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

using Clock = std::chrono::steady_clock;

VstIntPtr silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int kFrames = 32;

// An instance that notes when processReplacing starts to render.
class TimedQuorbel : public QuorbelVST {
public:
    using QuorbelVST::QuorbelVST;

    void renderBlock(float* inL, float* inR, float* outL, float* outR, int frameCount) override {
        renderStart = Clock::now();
        QuorbelVST::renderBlock(inL, inR, outL, outR, frameCount);
    }

    Clock::time_point renderStart;
};

// The calling thread's CPU time in microseconds: a call's own work, without
// the time the scheduler gave other threads.
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Threads started by the real-time audio thread inherit its policy; the
// host's threads run at the ordinary one.
void ordinaryPriority() {
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
}

struct Durations {
    std::vector<double> us;
    double worst() const { return us.empty() ? 0.0 : *std::max_element(us.begin(), us.end()); }
    double quantile(double q) {
        if (us.empty()) return 0.0;
        std::sort(us.begin(), us.end());
        return us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))];
    }
};

// Programs 0 and 1 of the instance's bank made into stereo-effect programs
// with different echo times, chorus depths and spreads.
void makeEffectPrograms(QuorbelVST& q) {
    void* data = nullptr;
    const VstInt32 size = q.getChunk(&data, false);
    std::vector<unsigned char> bank(static_cast<const unsigned char*>(data),
                                    static_cast<const unsigned char*>(data) + size);
    auto* records = reinterpret_cast<ProgramRecord*>(bank.data());
    const float settings[2][8] = {{1.0f, 0.3f, 0.4f, 0.8f, 1.0f, 0.3f, 0.4f, 0.2f},
                                  {1.0f, 0.6f, 0.2f, 0.1f, 1.0f, 0.7f, 0.6f, 0.9f}};
    const int indices[8] = {kChorusType, kChorusDepth, kChorusRate, kChorusSpread,
                            kDelayType,  kDelayTime,   kDelayWet,   kDelaySpread};
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 8; ++k) records[p].param[indices[k]] = settings[p][k];
    q.setChunk(bank.data(), size, false);
}

// The host's calls in turn, by kind: 0 program change, 1 parameter, 2 preset
// chunk read, 3 preset chunk write.
class HostCalls {
public:
    explicit HostCalls(QuorbelVST& q) : q(q), preset(sizeof(ProgramRecord)) {}

    int next(long n) {
        switch (n % 6) {
        case 0: q.setProgram(static_cast<VstInt32>(n / 6 % 2)); return 0;
        case 1: q.setParameter(kDelayTime, static_cast<float>(n % 97) / 97.0f); return 1;
        case 2: {
            void* data = nullptr;
            q.getChunk(&data, true);
            std::memcpy(preset.data(), data, preset.size());
            return 2;
        }
        case 3: q.setChunk(preset.data(), static_cast<VstInt32>(preset.size()), true); return 3;
        case 4: q.setParameter(kChorusDepth, static_cast<float>(n % 89) / 89.0f); return 1;
        default: benchmark::DoNotOptimize(q.getParameter(static_cast<VstInt32>(n % kParamCount))); return 1;
        }
    }

    // Reads only: chunks, values and value texts.
    void read(long n) {
        void* data = nullptr;
        const auto index = static_cast<VstInt32>(n % kParamCount);
        char text[kVstMaxParamStrLen + 1];
        switch (n % 3) {
        case 0: q.getChunk(&data, true); break;
        case 1: benchmark::DoNotOptimize(q.getParameter(index)); break;
        default: q.getParameterDisplay(index, text); break;
        }
    }

private:
    QuorbelVST& q;
    std::vector<unsigned char> preset;
};

void BM_LockWaitDuringProgramChanges(benchmark::State& state) {
    auto q = std::make_unique<TimedQuorbel>(silentHost);
    makeEffectPrograms(*q);
    q->setProgram(0);
    for (int k = 0; k < 8; ++k) q->voices[k].noteOn(48 + 3 * k, 100);
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    auto waitOnce = [&] {
        const auto t0 = Clock::now();
        q->processReplacing(channels, channels, kFrames);
        return std::chrono::duration<double, std::micro>(q->renderStart - t0).count();
    };
    auto pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
    sched_param realTime{};
    realTime.sched_priority = 50;
    const bool isRealTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0;

    // The host's calls alone first, processing switched off: how long each
    // kind holds the engine.
    Durations holdAlone[4];
    HostCalls calls(*q);
    for (long n = 0; n < 60000; ++n) {
        const double t0 = threadCpuUs();
        const int kind = calls.next(n);
        holdAlone[kind].us.push_back(threadCpuUs() - t0);
    }
    q->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);

    // The waits with no host calls.
    Durations alone;
    for (int i = 0; i < 5000; ++i) {
        alone.us.push_back(waitOnce());
        pause();
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    if (state.range(0) == 1)
        for (unsigned k = 0; k < std::max(std::thread::hardware_concurrency(), 1u); ++k)
            busy.emplace_back([&stop] {
                ordinaryPriority();
                volatile unsigned long spin = 0;
                while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    std::atomic<long> hostCalls{0};
    std::thread host([&] {
        ordinaryPriority();
        long n = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            if (state.range(0) == 2)
                calls.read(n++);
            else
                calls.next(n++);
            hostCalls.store(n, std::memory_order_relaxed);
        }
    });

    Durations contended;
    for (auto _ : state) {
        contended.us.push_back(waitOnce());
        pause();
    }
    stop.store(true);
    host.join();
    for (std::thread& t : busy) t.join();
    q->dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);

    state.counters["wait_alone_p999_us"] = alone.quantile(0.999);
    state.counters["wait_alone_worst_us"] = alone.worst();
    state.counters["wait_median_us"] = contended.quantile(0.5);
    state.counters["wait_p99_us"] = contended.quantile(0.99);
    state.counters["wait_p999_us"] = contended.quantile(0.999);
    state.counters["worst_wait_us"] = contended.worst();
    state.counters["host_calls"] = static_cast<double>(hostCalls.load());
    state.counters["real_time_audio"] = isRealTime;
    ordinaryPriority();
    const char* kinds[4] = {"setProgram", "setParameter", "getChunk", "setChunk"};
    for (int k = 0; k < 4; ++k) {
        state.counters[std::string(kinds[k]) + "_hold_median_us"] = holdAlone[k].quantile(0.5);
        state.counters[std::string(kinds[k]) + "_hold_worst_us"] = holdAlone[k].worst();
    }
}
BENCHMARK(BM_LockWaitDuringProgramChanges)->Arg(0)->Arg(1)->Arg(2)->Iterations(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
