/*
 * Defines the shared host record, zeroed until the entry fills it.
 */
#include "music/host_shared_record.h"

HostSharedRecord gHostShared{};
