// CMidiMsg: packing a host's event into a queue word, the queue, and dispatch to
// the handlers.
#include "synth/plugin/midi_msg.h"

#include <algorithm>
#include <iterator>

// The offset goes through uint32_t so a negative deltaFrames keeps its bits, and midiWordOffset
// reads it back as the same signed value. Example: status 0x93 at offset -2 gives 0xFFFFFFFE in
// bits 0..31, kind 0x90 and channel 3.
MidiWord packMidiWord(int32_t offset, uint8_t status, uint8_t d1, uint8_t d2) {
    return static_cast<uint64_t>(static_cast<uint32_t>(offset)) |
           static_cast<uint64_t>(status & 0xF0) << 32 | static_cast<uint64_t>(status & 0x0F) << 40 |
           static_cast<uint64_t>(d1) << 48 | static_cast<uint64_t>(d2) << 56;
}

CMidiMsg::CMidiMsg() { clear(); }

void CMidiMsg::clear() {
    readIndex = 0;
    count = 0;
    std::fill(std::begin(entries), std::end(entries), MidiWord{0});
}

int CMidiMsg::push(MidiWord word) {
    // A full queue of kCapacity (255) words drops the word and returns 0, which processEvents
    // takes as the sign to stop pushing.
    if (count >= kCapacity) return 0;
    entries[count++] = word;
    return 1;
}

int CMidiMsg::pushEvent(const VstMidiEvent* event) {
    return push(packMidiWord(event->deltaFrames, static_cast<uint8_t>(event->midiData[0]),
                             static_cast<uint8_t>(event->midiData[1]),
                             static_cast<uint8_t>(event->midiData[2])));
}

// The read position stops at the last slot and the count at zero, so popping more often than
// pushing stays inside the array.
MidiWord CMidiMsg::pop() {
    MidiWord word = entries[readIndex];
    count = std::max(count - 1, 0);
    readIndex = std::min(readIndex + 1, kCapacity - 1);
    return word;
}

int CMidiMsg::getCount() { return count; }

int CMidiMsg::getNextOffset() { return midiWordOffset(entries[readIndex]); }

void CMidiMsg::popAndDispatch() { dispatch(pop()); }

void CMidiMsg::dispatch(MidiWord word) {
    const int kind = midiWordKind(word);
    const int channel = midiWordChannel(word);
    const int d1 = midiWordData1(word);
    const int d2 = midiWordData2(word);
    if (kind < 0x80) return;  // no status bit
    switch (kind) {
    case 0x80: noteOff(channel, d1, d2); break;
    // A note-on with velocity 0 is passed on as a note-off.
    case 0x90:
        if (d2 != 0)
            noteOn(channel, d1, d2);
        else
            noteOff(channel, d1, 0);
        break;
    case 0xA0: polyPressure(channel, d1, d2); break;
    case 0xB0: controlChange(channel, d1, d2); break;
    case 0xC0: programChange(channel, d1); break;
    case 0xD0: channelPressure(channel, d1); break;
    // The second data byte is the high seven bits and the first the low seven; subtracting the
    // centre 8192 makes d1 = 0, d2 = 64 a bend of 0 and d1 = d2 = 127 one of 8191.
    case 0xE0: pitchBend(channel, static_cast<int16_t>(((d2 << 7) | d1) - 8192)); break;
    // Kind and channel rebuild the full status byte: 0xF8 was stored as kind 0xF0 with channel 8
    // and reaches systemMessage as 0xF8 again.
    case 0xF0: systemMessage(kind | channel, d1, d2); break;
    }
}

void CMidiMsg::systemMessage(int status, int d1, int d2) {
    switch (status) {
    case 0xF1: mtcQuarterFrame(d1); break;
    case 0xF2: songPosition((d2 << 7) | d1); break;
    case 0xF3: songSelect(d1); break;
    case 0xF6: tuneRequest(); break;
    case 0xF8: timingClock(); break;
    case 0xFA: startSequence(); break;
    case 0xFB: continueSequence(); break;
    case 0xFC: stopSequence(); break;
    case 0xFE: activeSensing(); break;
    case 0xFF: systemReset(); break;
    default: break;
    }
}

void CMidiMsg::controlChange(int channel, int controller, int value) {
    using Handler = void (CMidiMsg::*)(int, int);
#define QUORBEL_CONTROLLER_ENTRY(n) &CMidiMsg::controller##n,
    // Member pointers to controller0 through controller127, in controller order, so a controller
    // number indexes its own handler.
    static constexpr Handler kHandlers[128] = {QUORBEL_FOR_EACH_CONTROLLER(QUORBEL_CONTROLLER_ENTRY)};
#undef QUORBEL_CONTROLLER_ENTRY
    if (controller < 0 || controller > 127) return;
    (this->*kHandlers[controller])(channel, value);
}
