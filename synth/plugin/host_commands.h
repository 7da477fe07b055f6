// What host threads and the audio thread exchange while an instance runs:
// the host's changes, in a wait-free single-producer queue, and what the host
// reads back, published in a triple buffer. Neither allocates nor makes a
// system call. The producer and the reader are host threads under the host
// lock; the consumer and the publisher are whoever holds the engine.
#pragma once

#include <atomic>
#include <cstdint>

#include "synth/params/fm_voice_params.h"
#include "synth/bank/program_bank.h"

// One change. A program arrives as a Program or ProgramIfCurrent command
// followed by its kNumParams parameter values, all handed over at once.
struct HostCommand {
    enum class Kind : uint8_t {
        Parameter,         // applyParameter(index, value)
        Program,           // program index becomes current; its values follow
        ProgramIfCurrent,  // as Program while index is still current; else the
                           // current program again, from the bank, and the
                           // values that follow are passed over
    };
    Kind kind = Kind::Parameter;
    int index = 0;
    float value = 0.0f;
};

// A bounded ring of commands, numbered in the order handed over.
template <int Capacity>
class CCommandQueue {
public:
    // Producer: room for n more, the k-th of them, then handing n over.
    bool hasRoom(int n) const {
        return tail.load(std::memory_order_relaxed) - head.load(std::memory_order_acquire) + n <= Capacity;
    }
    HostCommand& slot(int k) { return slots[(tail.load(std::memory_order_relaxed) + k) % Capacity]; }
    void handOver(int n) { tail.store(tail.load(std::memory_order_relaxed) + n, std::memory_order_release); }
    // Commands handed over so far.
    uint64_t handedOver() const { return tail.load(std::memory_order_relaxed); }

    // Consumer: f(command) for every command handed over, in order, where f
    // returns how many of the commands after it to pass over; returns how
    // many commands have been taken in all.
    template <typename F>
    uint64_t drain(F&& f) {
        uint64_t h = head.load(std::memory_order_relaxed);
        const uint64_t t = tail.load(std::memory_order_acquire);
        while (h < t) h += 1 + static_cast<uint64_t>(f(static_cast<const HostCommand&>(slots[h % Capacity])));
        head.store(h, std::memory_order_release);
        return h;
    }

private:
    HostCommand slots[Capacity];
    std::atomic<uint64_t> head{0};
    std::atomic<uint64_t> tail{0};
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
};

// The latest of a value written by one side and read by the other, without
// either waiting: the writer fills its own buffer and swaps it with the
// middle one; the reader swaps its own with the middle one when that is new.
template <typename T>
class CPublished {
public:
    T& next() { return buffers[writeIndex]; }
    void publish() { writeIndex = middle.exchange(writeIndex | kFresh, std::memory_order_acq_rel) & 3; }

    const T& latest() {
        if (middle.load(std::memory_order_relaxed) & kFresh)
            readIndex = middle.exchange(readIndex, std::memory_order_acq_rel) & 3;
        return buffers[readIndex];
    }

private:
    static constexpr int kFresh = 4;
    T buffers[3] = {};
    int writeIndex = 0;
    int readIndex = 1;
    std::atomic<int> middle{2};
};

// Everything a host reads back from the engine.
struct EngineView {
    uint64_t commandsApplied = 0;
    int program = 0;
    float param[kNumParams] = {};
    FmVoiceParams voiceParams{};
    int filterType = 0;
    double filterFrequency = 0.0, filterResonance = 0.0, filterBandwidth = 0.0, filterGainDb = 0.0;
    int chorusType = 0;
    double chorusDepth = 0.0, chorusRate = 0.0, chorusFeedback = 0.0, chorusLevel = 0.0, chorusSpread = 0.0;
    int delayType = 0;
    double delayFeedback = 0.0, delayWet = 0.0, delaySpread = 0.0, toneFrequency = 0.0;
    bool toneEnabled = false;
    bool oscKeySync = false;
};
