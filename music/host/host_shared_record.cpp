// The one shared record of every host slot.
#include "music/host/host_shared_record.h"

HostSharedRecord gHostShared{};
