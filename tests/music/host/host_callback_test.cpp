// The host callback: each opcode's answer, the slot of a user pointer, the
// shared time info.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"
#include "music/host/host_callback.h"
#include "platform/sys/steady_clock.h"

namespace {

// Chooses which AEffect, if any, the loop below passes to HostCallback.
enum class Caller {
    NullEffect,     // the entry asks before any instance exists
    UserNull,       // an instance not attached to a slot yet
    UserForged,     // a user field that points somewhere other than a slot
    Attached,       // an instance set up in slot 0
    AttachedClosed  // slot 0 after its instance was closed (no shared record)
};

struct CallbackCase {
    const char* name;
    Caller caller;
    VstInt32 opcode;
    const char* text;  // the text at ptr; null for a null ptr
    bool buffer;       // ptr is an output buffer instead
    VstIntPtr answer;
    const char* written;  // what the buffer holds afterwards, NUL included
};

// Version answers 2400 for any caller. Questions that need a slot answer 0 when there is no
// effect, when user is null or forged, or after the slot's instance was closed.
const CallbackCase kCases[] = {
    {"version without effect", Caller::NullEffect, audioMasterVersion, nullptr, false, 2400, nullptr},
    {"sample rate without effect", Caller::NullEffect, audioMasterGetSampleRate, nullptr, false, 0, nullptr},
    {"canDo without effect", Caller::NullEffect, audioMasterCanDo, "sendVstEvents", false, 0, nullptr},
    {"version before attach", Caller::UserNull, audioMasterVersion, nullptr, false, 2400, nullptr},
    {"sample rate before attach", Caller::UserNull, audioMasterGetSampleRate, nullptr, false, 0, nullptr},
    {"vendor before attach", Caller::UserNull, audioMasterGetVendorString, nullptr, true, 0, ""},
    {"version with forged user", Caller::UserForged, audioMasterVersion, nullptr, false, 2400, nullptr},
    {"block size with forged user", Caller::UserForged, audioMasterGetBlockSize, nullptr, false, 0, nullptr},
    {"version", Caller::Attached, audioMasterVersion, nullptr, false, 2400, nullptr},
    {"current id widened with its sign", Caller::Attached, audioMasterCurrentId, nullptr, false, -2147483647, nullptr},
    {"idle", Caller::Attached, audioMasterIdle, nullptr, false, 0, nullptr},
    {"size window", Caller::Attached, audioMasterSizeWindow, nullptr, false, 1, nullptr},
    {"sample rate", Caller::Attached, audioMasterGetSampleRate, nullptr, false, 44100, nullptr},
    {"block size", Caller::Attached, audioMasterGetBlockSize, nullptr, false, 1024, nullptr},
    {"automation off", Caller::Attached, audioMasterGetAutomationState, nullptr, false, 1, nullptr},
    {"vendor string", Caller::Attached, audioMasterGetVendorString, nullptr, true, 1, "ZOVA"},
    {"product string", Caller::Attached, audioMasterGetProductString, nullptr, true, 1, "vostek"},
    {"vendor string into null", Caller::Attached, audioMasterGetVendorString, nullptr, false, 0, nullptr},
    {"product string into null", Caller::Attached, audioMasterGetProductString, nullptr, false, 0, nullptr},
    {"vendor version", Caller::Attached, audioMasterGetVendorVersion, nullptr, false, 1, nullptr},
    {"canDo sendVstEvents", Caller::Attached, audioMasterCanDo, "sendVstEvents", false, 1, nullptr},
    {"canDo sendVstMidiEvents", Caller::Attached, audioMasterCanDo, "sendVstMidiEvents", false, 1, nullptr},
    {"canDo sizeWindow", Caller::Attached, audioMasterCanDo, "sizeWindow", false, 1, nullptr},
    {"canDo startStopProcess", Caller::Attached, audioMasterCanDo, "startStopProcess", false, 1, nullptr},
    {"canDo realtime flag", Caller::Attached, audioMasterCanDo, "sendVstMidiEventFlagIsRealtime", false, 1, nullptr},
    {"canDo other letter case", Caller::Attached, audioMasterCanDo, "sendvstevents", false, 0, nullptr},
    {"canDo longer text", Caller::Attached, audioMasterCanDo, "sendVstEventsX", false, 0, nullptr},
    {"canDo empty text", Caller::Attached, audioMasterCanDo, "", false, 0, nullptr},
    {"canDo unknown", Caller::Attached, audioMasterCanDo, "receiveVstEvents", false, 0, nullptr},
    {"canDo null", Caller::Attached, audioMasterCanDo, nullptr, false, 0, nullptr},
    {"language Japanese", Caller::Attached, audioMasterGetLanguage, nullptr, false, 6, nullptr},
    {"automate", Caller::Attached, audioMasterAutomate, nullptr, false, 0, nullptr},
    {"want midi", Caller::Attached, audioMasterWantMidi, nullptr, false, 0, nullptr},
    {"begin edit", Caller::Attached, audioMasterBeginEdit, nullptr, false, 0, nullptr},
    {"end edit", Caller::Attached, audioMasterEndEdit, nullptr, false, 0, nullptr},
    {"process events", Caller::Attached, audioMasterProcessEvents, nullptr, false, 0, nullptr},
    {"opcode beyond the table", Caller::Attached, 1000, nullptr, false, 0, nullptr},
    {"time after close", Caller::AttachedClosed, audioMasterGetTime, nullptr, false, 0, nullptr},
    {"sample rate after close", Caller::AttachedClosed, audioMasterGetSampleRate, nullptr, false, 0, nullptr},
    {"current id after close", Caller::AttachedClosed, audioMasterCurrentId, nullptr, false, 0, nullptr},
};

using HostCallbackTest = HostTest;

TEST_F(HostCallbackTest, AnswersEachOpcodeAsTheTableSays) {
    FakePlugin& attached = attach(gHostSlots[0]);
    // 0x80000001 as a VstInt32 is -2147483647, and audioMasterCurrentId must give that
    // sign-extended value.
    attached.effect()->uniqueID = static_cast<VstInt32>(0x80000001u);
    FakePlugin& closed = attach(gHostSlots[5]);
    // Slot 5's instance is closed here and serves the AttachedClosed cases.
    ClosePlugin(gHostSlots[5], nullptr);
    // This instance is never attached; the loop sets its user field for each case.
    FakePlugin& loose = fakes.emplace_back();
    int elsewhere = 0;

    for (const CallbackCase& c : kCases) {
        SCOPED_TRACE(c.name);
        AEffect* effect = nullptr;
        switch (c.caller) {
        case Caller::NullEffect: break;
        case Caller::UserNull: effect = loose.effect(); loose.effect()->user = nullptr; break;
        case Caller::UserForged: effect = loose.effect(); loose.effect()->user = &elsewhere; break;
        case Caller::Attached: effect = attached.effect(); break;
        case Caller::AttachedClosed: effect = closed.effect(); break;
        }
        char buffer[64];
        // The 'x' fill shows exactly which bytes the callback wrote.
        std::memset(buffer, 'x', sizeof buffer);
        // Buffer cases pass the output buffer; the others pass the case's text, which may be null.
        void* ptr = c.buffer ? buffer : const_cast<char*>(c.text);
        EXPECT_EQ(HostCallback(effect, c.opcode, 0, 0, ptr, 0.0f), c.answer);
        if (c.buffer) {
            const std::string expected = c.written && *c.written ? c.written : "";
            if (c.answer) {
                EXPECT_EQ(std::memcmp(buffer, expected.c_str(), expected.size() + 1), 0);
                // The byte after the NUL must still be 'x': for "ZOVA", bytes 0 to 4 are written
                // and buffer[5] is untouched.
                EXPECT_EQ(buffer[expected.size() + 1], 'x');
            } else {
                // An answer of 0 must leave the buffer unwritten.
                EXPECT_EQ(buffer[0], 'x') << "nothing written";
            }
        }
    }
    // No case may make the callback call into the attached instance.
    EXPECT_TRUE(attached.calls.empty()) << "no answer calls the instance back";
}

TEST_F(HostCallbackTest, UserPointingInsideASlotIsNoSlot) {
    FakePlugin& fake = attach(gHostSlots[3]);
    // A user pointer 8 bytes into slot 3 is not the start of a slot, so the callback answers 0.
    // Pointing at the slot itself gives 44100.
    fake.effect()->user = reinterpret_cast<char*>(&gHostSlots[3]) + 8;
    EXPECT_EQ(HostCallback(fake.effect(), audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 0);
    fake.effect()->user = &gHostSlots[3];
    EXPECT_EQ(HostCallback(fake.effect(), audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 44100);
}

TEST_F(HostCallbackTest, TimeInfoIsOneSharedRecordOnASteadyClock) {
    FakePlugin& first = attach(gHostSlots[0]);
    FakePlugin& second = attach(gHostSlots[5]);
    // The millisecond clock, scaled to nanoseconds, brackets the time-info reads.
    const double before = static_cast<double>(SteadyMilliseconds()) * 1.0e6;
    const VstIntPtr a = HostCallback(first.effect(), audioMasterGetTime, 0, 0, nullptr, 0.0f);
    const double nanosA = reinterpret_cast<VstTimeInfo*>(a)->nanoSeconds;
    const VstIntPtr b = HostCallback(second.effect(), audioMasterGetTime, 0, 0, nullptr, 0.0f);
    const double after = static_cast<double>(SteadyMilliseconds()) * 1.0e6;

    // Both answers are the address of the one gHostShared.timeInfo, whichever slot asks.
    ASSERT_EQ(a, reinterpret_cast<VstIntPtr>(&gHostShared.timeInfo));
    EXPECT_EQ(a, b);
    const VstTimeInfo& t = gHostShared.timeInfo;
    // The second call refreshed the shared record, so its time is no earlier than the first read.
    EXPECT_GE(t.nanoSeconds, nanosA);
    // Milliseconds times a million in full width: no 32-bit wrap.
    EXPECT_GE(nanosA, before);
    EXPECT_LE(t.nanoSeconds, after);
    EXPECT_EQ(t.samplePos, 0.0);
    EXPECT_EQ(t.sampleRate, 44100.0);
    EXPECT_EQ(t.ppqPos, 0.0);
    EXPECT_EQ(t.tempo, 120.0);
    EXPECT_EQ(t.barStartPos, 0.0);
    EXPECT_EQ(t.cycleStartPos, 0.0);
    EXPECT_EQ(t.cycleEndPos, 0.0);
    EXPECT_EQ(t.timeSigNumerator, 4);
    EXPECT_EQ(t.timeSigDenominator, 4);
    EXPECT_EQ(t.smpteOffset, 0);
    EXPECT_EQ(t.smpteFrameRate, 0);
    EXPECT_EQ(t.samplesToNextClock, 0);
    EXPECT_EQ(t.flags, 0x2700);
}

TEST_F(HostCallbackTest, DirectoryIsAnEmptyTextAndIdleServesAnOpenEditor) {
    HostSlot& slot = gHostSlots[0];
    FakePlugin& fake = attach(slot);
    // The directory answer is a pointer to an empty string, not null.
    const auto* directory = reinterpret_cast<const char*>(
        HostCallback(fake.effect(), audioMasterGetDirectory, 0, 0, nullptr, 0.0f));
    ASSERT_NE(directory, nullptr);
    EXPECT_STREQ(directory, "");

    // With editorOpen set, audioMasterIdle passes effEditIdle to the instance, which is its only
    // logged call.
    slot.editorOpen = true;
    EXPECT_EQ(HostCallback(fake.effect(), audioMasterIdle, 0, 0, nullptr, 0.0f), 0);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].opcode, effEditIdle);
}

}  // namespace
