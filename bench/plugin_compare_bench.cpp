// Quorbel against another instrument a user might pick, both loaded through
// the game's own plug-in host (host slots, LoadPlugin, the MIDI queue) and
// rendering the same workloads side by side in one process: 8 held notes in
// 441-frame ticks, struck again every 2 s. Reports each one's real-time
// factor (seconds of audio per CPU second) and, at the end, the medians
// over the repetitions and Quorbel's factor as a multiple of the other's.
//
//   full:           voice filters, LF2 sweeping the global filter, stereo
//                   chorus and delay
//   light:          FM only, no filters, no effects
//   moving filters: full, with every voice filter's envelope in its attack
//                   for the whole run
//
// Run with repetitions; interleaving keeps both plug-ins under the same load:
//   bench_plugin_compare_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// With QUORBEL_OTHER_BUILD set to another build of Quorbel.so, that build
// takes amsynth's place with Quorbel's settings: two builds (say, two
// optimisation levels) side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "music/host/channel_midi.h"
#include "music/host/host_shared_record.h"
#include "music/host/host_slots.h"
#include "music/host/load_plugin.h"

namespace {

const char* const kQuorbelPath = QUORBEL_SO_PATH;
const char* const kAmsynthPath = "/usr/lib/vst/amsynth_vst.so";

// Another build of Quorbel in amsynth's place, or null.
const char* otherBuild() { return std::getenv("QUORBEL_OTHER_BUILD"); }

constexpr int kNotes[8] = {48, 52, 55, 59, 62, 65, 69, 72};
constexpr int kTicksPerStrike = 200;

struct Setting {
    int index;
    float value;
};

// Quorbel: every parameter set, in index order as a program sets them.
// Operators hold their level (second decay 0) while the key is down.
std::vector<Setting> quorbelFull() {
    const float v[97] = {
        4 / 7.f, 5 / 7.f, 1.f, 1.f, 0.f, 0.f, 180 / 255.f, 40 / 127.f, 60 / 127.f, 3 / 7.f, 2 / 3.f,  // voice
        1.f, 8 / 31.f, 0.f, 9 / 15.f, 4 / 15.f, 30 / 127.f, 1 / 3.f, 3 / 15.f, 13 / 99.f, 0.f, 0.f,     // op 1
        1.f, 6 / 31.f, 0.f, 7 / 15.f, 2 / 15.f, 20 / 127.f, 2 / 3.f, 1 / 15.f, 7 / 99.f, 1 / 3.f, 0.f,  // op 2
        1.f, 5 / 31.f, 0.f, 10 / 15.f, 6 / 15.f, 35 / 127.f, 1.f, 2 / 15.f, 23 / 99.f, 0.f, 1 / 3.f,    // op 3
        1.f, 9 / 31.f, 0.f, 8 / 15.f, 3 / 15.f, 22 / 127.f, 0.f, 1 / 15.f, 4 / 99.f, 0.f, 0.f,          // op 4
        0.f, 0.f, 1.f,                                                   // noise off, 8 voices
        90 / 127.f, 80 / 127.f, 0.f, 85 / 127.f, 64 / 127.f,              // filter envelope
        0.125f, 0.6f, 0.3f, 0.3f, 0.4f,                                  // global low-pass
        1.f, 0.2f, 0.4f, 0.3f, 0.5f, 0.8f,                               // stereo chorus
        1.f, 0.3f, 0.4f, 0.8f, 0.5f, 0.3f,                               // stereo delay with tone
        1.f, 1 / 3.f, 0.f, 0.3f, 0.2f,                                   // sine vibrato
        1.f, 1 / 3.f, 0.6f, 0.4f,                                        // LF2 sine
        0.125f, 0.5f, 0.3f, 0.3f, 0.4f, 0.9f,                            // voice low-pass
        1.f, 2 / 127.f,                                                  // key sync, bend range
    };
    std::vector<Setting> s;
    for (int i = 0; i < 97; ++i) s.push_back({i, v[i]});
    return s;
}

std::vector<Setting> with(std::vector<Setting> s, std::initializer_list<Setting> changes) {
    for (const Setting& c : changes) s[c.index].value = c.value;
    return s;
}

// amsynth: its initial patch (two oscillators into its filter, reverb and
// distortion off); for moving filters its filter envelope sweeps through a
// long attack.
struct Workload {
    const char* name;
    std::vector<Setting> quorbel;
    std::vector<Setting> amsynth;
};

const std::vector<Workload>& workloads() {
    static const std::vector<Workload> list = {
        {"full", quorbelFull(), {}},
        {"light", with(quorbelFull(), {{63, 0.f}, {68, 0.f}, {74, 0.f}, {80, 0.f}, {85, 0.f}, {89, 0.f}}), {}},
        {"moving filters", with(quorbelFull(), {{58, 0.f}}), {{5, 1.f}, {10, 1.f}, {11, 0.3f}}},
    };
    return list;
}

enum Plugin { kQuorbel, kAmsynth };
const char* const kPluginNames[2] = {"Quorbel", "amsynth"};

const char* pluginName(int plugin) { return plugin == kAmsynth && otherBuild() ? "other" : kPluginNames[plugin]; }


void strike(int channel, bool release) {
    for (int key : kNotes) {
        if (release) SendNoteOff(channel, key);
        SendNoteOn(channel, key, 100);
    }
}

void BM_Render(benchmark::State& state, int workload, Plugin plugin) {
    const Workload& w = workloads()[workload];
    const int channel = plugin;
    HostSlot& slot = gHostSlots[kSlotsPerChannel * channel];
    LoadPlugin(slot, plugin == kQuorbel ? kQuorbelPath : otherBuild() ? otherBuild() : kAmsynthPath);
    if (!slot.effect) {
        state.SkipWithError("plug-in not loaded");
        return;
    }
    for (const Setting& s : plugin == kQuorbel || otherBuild() ? w.quorbel : w.amsynth)
        slot.effect->setParameter(slot.effect, s.index, s.value);
    strike(channel, false);

    long ticks = 0;
    for (auto _ : state) {
        if (++ticks % kTicksPerStrike == 0) strike(channel, true);
        FlushMidiEvents(slot);
        benchmark::DoNotOptimize(ProcessSlotAudio(slot)[0][0]);
    }
    ClosePlugin(slot, slot.effect);

    // Seconds of audio per second of the rendering thread's CPU time.
    const double audio = static_cast<double>(state.iterations()) * kTickFrames / 44100.0;
    state.counters["realtime_factor"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}

// The console report, keeping the real-time factor of every repetition by
// workload and plug-in.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            for (int p : {kQuorbel, kAmsynth})
                for (const Workload& w : workloads())
                    if (name == label(w, p)) factors[p][w.name].push_back(r.counters.at("realtime_factor"));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    static std::string label(const Workload& w, int plugin) {
        return std::string("Render/") + w.name + "/" + pluginName(plugin);
    }

    std::map<std::string, std::vector<double>> factors[2];
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void printComparison(std::map<std::string, std::vector<double>> (&factors)[2]) {
    std::printf("\n%-16s %12s %12s %8s   (median real-time factors, repetitions)\n", "workload",
                pluginName(kQuorbel), pluginName(kAmsynth), "ratio");
    for (const Workload& w : workloads()) {
        const std::vector<double>& qs = factors[kQuorbel][w.name];
        const std::vector<double>& as = factors[kAmsynth][w.name];
        if (qs.empty() || as.empty()) continue;
        const double q = median(qs);
        const double a = median(as);
        std::printf("%-16s %12.1f %12.1f %8.2f   (%zu, %zu)\n", w.name, q, a, q / a, qs.size(), as.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Plug-ins keep settings and presets under the home folder: give them a
    // temporary one.
    std::string home = (std::filesystem::temp_directory_path() / "plugin_compare_XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    gHostShared.sampleRate = 44100;
    gHostShared.blockSize = kHostBufferFrames;

    for (int k = 0; k < static_cast<int>(workloads().size()); ++k) {
        for (Plugin p : {kQuorbel, kAmsynth}) {
            const std::string name = ComparingReporter::label(workloads()[k], p);
            benchmark::RegisterBenchmark(name.c_str(), BM_Render, k, p)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printComparison(reporter.factors);
    DestroyHostSlots();
    std::filesystem::remove_all(home);
    return 0;
}
