// The channel helpers: note-on, pitch bend and pan sent to a channel's
// instrument slot.
#include "music/host/channel_midi.h"

#include <algorithm>

#include "music/host/host_slots.h"

namespace {

// Slot 5c, the first of channel c's five slots.
HostSlot& instrument(int channel) { return gHostSlots[kSlotsPerChannel * channel]; }

// Builds a three-byte message with no channel bits and queues it on the instrument slot; it
// reaches the plug-in only when the audio timer flushes that slot.
void send(int channel, int status, int data1, int data2) {
    VstMidiEvent event{};
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    QueueMidiEvent(instrument(channel), event);
}

int clamp7(int value) { return std::clamp(value, 0, 127); }

}  // namespace

void SendProgramChange(int channel, int program) { send(channel, 0xC0, clamp7(program), 0); }

void SendNoteOn(int channel, int note, int velocity) {
    send(channel, 0x90, clamp7(note), clamp7(velocity));
}

void SendNoteOff(int channel, int note) { send(channel, 0x80, clamp7(note), 100); }

void SendPitchBend(int channel, int bend) {
    // Shifts the signed bend to 0..16383 and splits it into two 7-bit bytes, low first: bend 0
    // gives 8192, sent as 0x00 then 0x40.
    const int raw = std::clamp(bend, -8192, 8191) + 8192;
    send(channel, 0xE0, raw & 0x7F, (raw >> 7) & 0x7F);
}

void PanChannelRight(int channel, int n) {
    int& pan = instrument(channel).pan;
    pan = clamp7(pan + n);
}

void PanChannelLeft(int channel, int n) {
    int& pan = instrument(channel).pan;
    pan = clamp7(pan + n);
}
