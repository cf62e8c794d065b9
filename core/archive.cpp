// Archive admission and directories. No archive reader is built yet: no identity is known, so
// the file system admits no archive and never reaches a directory.
#include "core/archive.h"

#include "core/file_system.h"

bool IsKnownArchiveIdentity(const pal::Guid&) { return false; }

void CFileSystem::MountArchive(const char*, const char*, const CFileLocation&) {}
