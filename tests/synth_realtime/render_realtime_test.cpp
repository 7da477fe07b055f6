// processEvents and processReplacing on the audio thread: no allocation and
// no system call, with every part of the engine busy, and with the host's
// changes to apply while the instance is switched on. This program replaces
// the global operator new to count allocations, so it has a folder of its own.
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "synth/params/param_index.h"
#include "synth/plugin/quorbel_vst.h"
#include "tests/common/test_host.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Setting {
    int index;
    float value;
};

// An instance at full load: stereo chorus and delay, LF2, voice filters with
// their envelopes, vibrato, noise; and a block of MIDI that plays, bends,
// changes program and turns controllers.
class BusyInstance {
public:
    BusyInstance() : plugin(std::make_unique<QuorbelVST>(HostRecorder::callback)), buffer(441) {
        const Setting settings[] = {{kPolyphony, 1.0f}, {kGlobalFilterType, 0.125f}, {kGlobalFilterFreq, 0.6f},
                                    {kChorusType, 1.0f}, {kChorusDepth, 0.3f}, {kChorusRate, 0.4f},
                                    {kChorusSpread, 0.8f}, {kDelayType, 1.0f}, {kDelayTime, 0.2f}, {kDelayTone, 0.7f},
                                    {kDelayWet, 0.5f}, {kDelaySpread, 0.3f}, {kLfo2Switch, 1.0f}, {kLfo2Depth, 0.7f},
                                    {kLfo2Rate, 0.5f}, {kVoiceFilterType, 0.125f}, {kVoiceFilterFreq, 0.4f},
                                    {kFilterEnvAmount, 0.9f}, {kVibratoSwitch, 1.0f}, {kVibratoRate, 0.3f},
                                    {kNoiseSwitch, 1.0f}, {kNoiseFrequency, 0.5f}, {kOp1TotalLevel, 0.1f},
                                    {kOp4TotalLevel, 0.1f}};
        for (const Setting& s : settings) plugin->setParameter(s.index, s.value);
        for (int k = 0; k < 8; ++k) midi.add(k * 10, 0x90, 48 + 3 * k, 100);
        midi.add(200, 0xE0, 0, 80).add(250, 0xB0, 1, 90).add(300, 0xB0, 68, 1).add(320, 0xC0, 3, 0);
        midi.add(400, 0x80, 48, 100);
    }

    void block() {
        plugin->processEvents(midi.events());
        plugin->processReplacing(buffer.data(), buffer.data(), 441);
    }

    // Switched on for processing, with host changes waiting for the next
    // block: a preset chunk, a program switch and an echo time.
    void switchOnWithChanges() {
        plugin->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
        void* data = nullptr;
        const VstInt32 size = plugin->getChunk(&data, true);
        preset.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        queueChanges(0);
    }
    void queueChanges(int n) {
        plugin->setChunk(preset.data(), static_cast<VstInt32>(preset.size()), true);
        plugin->setProgram(n % 2);
        plugin->setParameter(kDelayTime, static_cast<float>(n % 7) / 7.0f);
    }

    std::unique_ptr<QuorbelVST> plugin;
    std::vector<unsigned char> preset;
    MidiBlock midi;
    StereoBuffer buffer;
};

TEST(AudioThread, ProcessingAllocatesNothing) {
    BusyInstance busy;
    busy.midi.events();  // the host builds its block before the call
    const long before = gAllocations.load();
    for (int i = 0; i < 20; ++i) busy.block();
    EXPECT_EQ(gAllocations.load(), before);
}

// Strict mode allows only read, write and exit: any other system call in
// the forked child kills it.
void expectNoSystemCall(BusyInstance& busy) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) syscall(SYS_exit, 2);
        for (int i = 0; i < 20; ++i) busy.block();
        syscall(SYS_exit, 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AudioThread, ProcessingMakesNoSystemCall) {
    BusyInstance busy;
    busy.midi.events();
    busy.block();
    expectNoSystemCall(busy);
}

TEST(AudioThread, ApplyingTheHostsChangesAllocatesNothing) {
    BusyInstance busy;
    busy.switchOnWithChanges();
    busy.midi.events();
    busy.block();
    const long before = gAllocations.load();
    for (int i = 1; i <= 20; ++i) {
        busy.queueChanges(i);
        busy.block();
    }
    EXPECT_EQ(gAllocations.load(), before);
}

TEST(AudioThread, ApplyingTheHostsChangesMakesNoSystemCall) {
    BusyInstance busy;
    busy.switchOnWithChanges();
    busy.midi.events();
    busy.block();
    busy.queueChanges(1);
    expectNoSystemCall(busy);
}

}  // namespace
