// gHostSlots: the table, a slot from a plug-in's user pointer, building and
// destroying them.
#include "music/host/host_slots.h"

#include <cstdint>

constinit HostSlotTable gHostSlots;

namespace {

// Built during static initialisation, before the program entry; the table is
// constant-initialised, so it is ready before any constructor runs.
const bool kHostSlotsBuilt = (InitHostSlots(), true);

}  // namespace

HostSlot* HostSlotTable::slotAt(const void* user) {
    const auto first = reinterpret_cast<uintptr_t>(storage);
    const auto at = reinterpret_cast<uintptr_t>(user);
    if (!built || at < first || at >= first + sizeof storage) return nullptr;
    if ((at - first) % sizeof(HostSlot) != 0) return nullptr;
    return &(*this)[static_cast<int>((at - first) / sizeof(HostSlot))];
}

void ConstructHostSlot(void* at) { new (at) HostSlot(); }

void DestroyHostSlot(HostSlot& slot) { slot.~HostSlot(); }

void InitHostSlots() {
    if (gHostSlots.built) return;
    for (int k = 0; k < kHostSlotCount; ++k) ConstructHostSlot(gHostSlots.place(k));
    gHostSlots.built = true;
}

void DestroyHostSlots() {
    if (!gHostSlots.built) return;
    gHostSlots.built = false;
    for (int k = kHostSlotCount - 1; k >= 0; --k) DestroyHostSlot(gHostSlots[k]);
}
