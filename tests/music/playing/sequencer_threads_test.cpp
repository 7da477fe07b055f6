// Songs started and stopped while the timer plays them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sys/periodic_timer.h"
#include "sequencer_fixture.h"

namespace {

using SequencerThreadsTest = SequencerTest;

// The game starts and stops songs on its own thread while the audio timer
// sequences and renders them: a start or stop never lands inside a call's
// sequencing, so every stop leaves no voice sounding and every start begins
// at the song's first event.
TEST_F(SequencerThreadsTest, SongsStartAndStopWhileTheTimerRuns) {
    gSongClock = kit::NowMicros;
    for (int s : {1, 2}) {
        SongSlot& slot = gSongSlots[s];
        slot.events[0][0] = Ev(EV_LOOP_START, 0);
        slot.events[0][1] = Ev(EV_NOTE_ON, 0, 48);
        slot.events[0][2] = Ev(EV_NOTE_OFF, 1, 48);
        slot.events[0][3] = Ev(EV_LOOP_BACK, 2);
        slot.events[8][0] = Ev(EV_NOTE_ON, 0, 48);
        slot.listCount = 1;
        slot.listKeys[0] = 48;
        slot.listHandles[0] = -1;
        slot.header.tempo = 300;
    }
    std::atomic<int> calls{0};
    const int timer = StartPeriodicTimer(1, [&] {
        AudioTimerProc();
        ++calls;
    });
    ASSERT_GE(timer, 1);
    for (int i = 0; i < 300; ++i) {
        PlaySong(1 + i % 2);
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        StopAllMusic();
        std::lock_guard<std::mutex> lock(gSequencerLock);
        for (const SongSlot& slot : gSongSlots) {
            ASSERT_FALSE(slot.playing);
            for (const PcmVoice& v : slot.pcmVoices) ASSERT_FALSE(v.active);
            ASSERT_EQ(slot.tracks[0].nextEvent, 0);
        }
    }
    while (calls < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    KillPeriodicTimer(timer);
}

}  // namespace
