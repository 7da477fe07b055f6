// QuorbelVST while processing is switched on: host threads hand their changes
// to the audio thread and read back what it published (engine_lock.h).
#include <algorithm>
#include <chrono>
#include <thread>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the audio thread may stay away, inside no block and finishing
// none, before a waiting host thread on another thread applies its changes
// itself.
constexpr auto kAudioAway = std::chrono::milliseconds(20);
// How long a waiting host thread only yields before it sleeps between looks.
constexpr auto kYieldFor = std::chrono::microseconds(200);

}  // namespace

void QuorbelVST::resume() {
    {
        // Taken over, a view is published before running is set, so a later settledView has one to
        // read. If already running, only AudioEffectX::resume runs.
        std::lock_guard<std::mutex> host(engineLock.hostLock);
        if (!engineLock.running()) {
            takeEngine();
            publishView();
            engineLock.setRunning(true);
            engineLock.endTakeOver();
        }
    }
    AudioEffectX::resume();
}

void QuorbelVST::suspend() {
    std::lock_guard<std::mutex> host(engineLock.hostLock);
    if (!engineLock.running()) return;
    // A block begun while running ends; then what it left is applied here.
    takeEngine();
    engineLock.setRunning(false);
    // Commands still queued are applied here so none handed over is lost once running is off.
    applyHostCommands();
    engineLock.endTakeOver();
}

void QuorbelVST::takeEngine() {
    while (!engineLock.tryTakeOver()) std::this_thread::yield();
}

template <typename Done>
void QuorbelVST::waitForAudio(Done done) {
    const auto start = Clock::now();
    auto lastSeen = start;
    unsigned long blocks = engineLock.blocksDone();
    // On the audio thread nobody else would drain the queue, so that caller takes over at once
    // instead of waiting on itself.
    const bool onAudioThread = engineLock.onAudioThread();
    while (!done()) {
        const auto now = Clock::now();
        // Audio counts as present while inside a block or when blocksDone moved; e.g. 25 ms with
        // neither exceeds kAudioAway and this thread takes over.
        if (engineLock.blocksDone() != blocks || engineLock.audioInsideBlock()) {
            blocks = engineLock.blocksDone();
            lastSeen = now;
        }
        if ((onAudioThread || now - lastSeen > kAudioAway) && engineLock.tryTakeOver()) {
            applyHostCommands();
            publishView();
            engineLock.endTakeOver();
            continue;
        }
        // For the first 200 µs the loop only yields, then sleeps 50 µs between looks.
        if (now - start < kYieldFor)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void QuorbelVST::waitForRoom(int n) {
    waitForAudio([&] { return hostCommands.hasRoom(n); });
}

const EngineView& QuorbelVST::settledView() {
    // Counted before waiting: the view returned reflects every command handed over up to here, not
    // those added later.
    const uint64_t handedOver = hostCommands.handedOver();
    waitForAudio([&] { return views.latest().commandsApplied >= handedOver; });
    return views.latest();
}

void QuorbelVST::queueParameter(int index, float value) {
    if (index == kCmdPrevProgram || index == kCmdNextProgram) {
        // Only a value of exactly 1.0 acts. The target clamps to 0..kNumPrograms-1, so Next on the
        // last program queues that program again.
        if (value != 1.0f) return;
        const int current = settledView().program;
        queueProgram(HostCommand::Kind::Program, index == kCmdPrevProgram ? std::max(current - 1, 0)
                                                                          : std::min(current + 1, kNumPrograms - 1));
        return;
    }
    waitForRoom(1);
    hostCommands.slot(0) = {HostCommand::Kind::Parameter, index, value};
    hostCommands.handOver(1);
}

void QuorbelVST::queueProgram(HostCommand::Kind kind, int index) {
    if (index < 0 || index >= kNumPrograms) return;
    // A program takes 1 + kNumParams slots: the program command, then every parameter of its
    // record read under the bank lock, handed over in one batch.
    waitForRoom(1 + kNumParams);
    hostCommands.slot(0) = {kind, index, 0.0f};
    {
        std::lock_guard<std::mutex> bank(programBankLock());
        const ProgramRecord& record = gProgramBank.programs[index];
        for (int i = 0; i < kNumParams; ++i)
            hostCommands.slot(1 + i) = {HostCommand::Kind::Parameter, i, record.param[i]};
    }
    hostCommands.handOver(1 + kNumParams);
}

void QuorbelVST::applyHostCommands() {
    // drain's result becomes commandsApplied, which fillView publishes and settledView compares
    // against handedOver.
    commandsApplied = hostCommands.drain([this](const HostCommand& c) {
        switch (c.kind) {
        case HostCommand::Kind::Parameter: applyParameter(c.index, c.value); break;
        case HostCommand::Kind::Program: curProgram = c.index; break;
        case HostCommand::Kind::ProgramIfCurrent:
            if (curProgram == c.index) break;
            // A MIDI program change since the host looked: that program's
            // record, as the bank holds it now.
            applyProgram(curProgram);
            // When the engine has moved to another program, that program is reloaded from the
            // bank. The callback returns kNumParams here and 0 in every other case.
            return kNumParams;
        }
        return 0;
    });
}

void QuorbelVST::publishView() {
    fillView(views.next());
    views.publish();
}

void QuorbelVST::fillView(EngineView& v) {
    v.commandsApplied = commandsApplied;
    v.program = curProgram;
    for (int i = 0; i < kNumParams; ++i) v.param[i] = readParameter(i);
    // Voice, chorus and delay settings are read from voices[0], chorus[0] and delay[0] only.
    v.voiceParams = voices[0].params;
    v.filterType = globalFilter.type;
    v.filterFrequency = globalFilter.frequency;
    v.filterResonance = globalFilter.moogResonance;
    v.filterBandwidth = globalFilter.bandwidth;
    v.filterGainDb = globalFilter.gainDb;
    v.chorusType = chorusType;
    v.chorusDepth = chorus[0].depth;
    v.chorusRate = chorus[0].rate;
    v.chorusFeedback = chorus[0].feedback;
    v.chorusLevel = chorus[0].level;
    v.chorusSpread = chorusSpread;
    v.delayType = delayType;
    v.delayFeedback = delay[0].feedback;
    v.delayWet = delay[0].wet;
    v.delaySpread = delaySpread;
    v.toneEnabled = delay[0].tone.enabled;
    v.toneFrequency = delay[0].tone.frequency;
    v.oscKeySync = voices[0].oscKeySync;
}
