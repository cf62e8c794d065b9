// Archives as the file system mounts them: the identities it accepts.
#pragma once

#include "platform/guid.h"

// 1 when the identity is one of the archive identities this build accepts.
bool IsKnownArchiveIdentity(const pal::Guid& identity);
