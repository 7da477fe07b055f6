#include "music/host/host_shared_record.h"

HostSharedRecord gHostShared{};
