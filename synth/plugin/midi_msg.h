// CMidiMsg: the plug-in's MIDI receiver. A host's events for the next block
// are queued here (at most 255) and dispatched one by one, each to a virtual
// handler per message kind; every handler does nothing unless overridden.
#pragma once

#include <cstdint>

#include "platform/vst2/vst2.h"

// One queued event, 64 bits:
//   bits  0..31  sample offset in the block, signed (deltaFrames)
//   bits 32..39  message kind: status byte with its channel bits cleared
//   bits 40..47  channel: low four bits of the status byte
//   bits 48..55  first data byte, as received
//   bits 56..63  second data byte, as received
using MidiWord = uint64_t;

MidiWord packMidiWord(int32_t offset, uint8_t status, uint8_t d1, uint8_t d2);
inline int32_t midiWordOffset(MidiWord w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }
inline int midiWordKind(MidiWord w) { return static_cast<int>((w >> 32) & 0xFF); }
inline int midiWordChannel(MidiWord w) { return static_cast<int>((w >> 40) & 0xFF); }
inline int midiWordData1(MidiWord w) { return static_cast<int>((w >> 48) & 0xFF); }
inline int midiWordData2(MidiWord w) { return static_cast<int>((w >> 56) & 0xFF); }

#define QUORBEL_CONTROLLER_ROW(X, n) \
    X(n##0) X(n##1) X(n##2) X(n##3) X(n##4) X(n##5) X(n##6) X(n##7) X(n##8) X(n##9)
#define QUORBEL_FOR_EACH_CONTROLLER(X)                                                        \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9)                                          \
    QUORBEL_CONTROLLER_ROW(X, 1) QUORBEL_CONTROLLER_ROW(X, 2) QUORBEL_CONTROLLER_ROW(X, 3)     \
    QUORBEL_CONTROLLER_ROW(X, 4) QUORBEL_CONTROLLER_ROW(X, 5) QUORBEL_CONTROLLER_ROW(X, 6)     \
    QUORBEL_CONTROLLER_ROW(X, 7) QUORBEL_CONTROLLER_ROW(X, 8) QUORBEL_CONTROLLER_ROW(X, 9)     \
    QUORBEL_CONTROLLER_ROW(X, 10) QUORBEL_CONTROLLER_ROW(X, 11)                               \
    X(120) X(121) X(122) X(123) X(124) X(125) X(126) X(127)

class CMidiMsg {
public:
    static constexpr int kCapacity = 255;

    CMidiMsg();
    ~CMidiMsg() = default;  // not virtual: owned only through the plug-in object

    virtual void clear();
    virtual int push(MidiWord word);
    virtual int pushEvent(const VstMidiEvent* event);
    virtual MidiWord pop();
    virtual int getCount();
    virtual int getNextOffset();
    virtual void popAndDispatch();
    virtual void dispatch(MidiWord word);

    virtual void noteOn(int, int, int) {}
    virtual void noteOff(int, int, int) {}
    virtual void programChange(int, int) {}
    virtual void polyPressure(int, int, int) {}
    virtual void channelPressure(int, int) {}
    virtual void pitchBend(int, int16_t) {}
    virtual void systemMessage(int status, int d1, int d2);
    virtual void controlChange(int channel, int controller, int value);
    virtual void mtcQuarterFrame(int) {}
    virtual void songPosition(int) {}
    virtual void songSelect(int) {}
    virtual void tuneRequest() {}
    virtual void timingClock() {}
    virtual void startSequence() {}
    virtual void continueSequence() {}
    virtual void stopSequence() {}
    virtual void activeSensing() {}
    virtual void systemReset() {}
#define QUORBEL_DECLARE_CONTROLLER(n) virtual void controller##n(int, int) {}
    QUORBEL_FOR_EACH_CONTROLLER(QUORBEL_DECLARE_CONTROLLER)
#undef QUORBEL_DECLARE_CONTROLLER

protected:
    int readIndex;
    int count;
    MidiWord entries[kCapacity];
};
