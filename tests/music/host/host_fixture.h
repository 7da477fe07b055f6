// Fixture for host tests: the shared record as the program entry sets it,
// fake instances that outlive the test body, and fresh host slots for every
// test (the slots are destroyed and rebuilt afterwards, as a program exit and
// start would).
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "fake_plugin.h"
#include "music/host/host_slots.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHostShared = HostSharedRecord{};
        gHostShared.sampleRate = 44100;
        gHostShared.blockSize = 1024;
    }
    void TearDown() override {
        DestroyHostSlots();
        InitHostSlots();
    }

    // A fake instance attached to slot as the program entry attaches one,
    // without set-up.
    FakePlugin& attach(HostSlot& slot, int inputs = 2, int outputs = 2) {
        FakePlugin& fake = fakes.emplace_back(inputs, outputs);
        slot.effect = fake.effect();
        slot.shared = &gHostShared;
        fake.effect()->user = &slot;
        return fake;
    }

    std::deque<FakePlugin> fakes;
};
