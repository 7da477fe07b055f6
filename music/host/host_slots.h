// gHostSlots: the 95 host slots of the 19 mixer channels (channel c owns
// slots 5c to 5c + 4). They are built before the program entry runs and
// destroyed by the program itself, before it returns: plug-in libraries
// register their own static destructors after the program's, so a plug-in
// closed during static destruction would run against its already destroyed
// globals. Nothing is left for static destruction to do.
#pragma once

#include <cstddef>
#include <new>

#include "music/host/channel_index.h"
#include "music/host/host_slot.h"

// Storage for the slots whose lifetimes InitHostSlots and DestroyHostSlots
// govern; the table itself has no destructor.
class HostSlotTable {
public:
    constexpr HostSlotTable() = default;

    HostSlot& operator[](int k) { return *std::launder(reinterpret_cast<HostSlot*>(place(k))); }
    void* place(int k) { return storage + sizeof(HostSlot) * static_cast<size_t>(k); }

    // The slot whose address is user, or null when user is no slot of the
    // table or the slots are not built.
    HostSlot* slotAt(const void* user);

    bool built = false;

private:
    alignas(HostSlot) unsigned char storage[sizeof(HostSlot) * kHostSlotCount] = {};
};

extern constinit HostSlotTable gHostSlots;

// Builds a new empty slot in the storage at.
void ConstructHostSlot(void* at);
// Closes the slot's instance and frees its buffers, lists, texts and lock.
void DestroyHostSlot(HostSlot& slot);

// Builds every slot, first to last; nothing when they are built. Runs on its
// own before the program entry.
void InitHostSlots();
// Destroys every slot, last to first, releasing every plug-in instance and
// library; nothing when they are not built. The program entry calls it
// before it returns.
void DestroyHostSlots();
