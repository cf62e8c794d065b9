// Archives as the file system mounts them: the identities it accepts and the directory's entries.
#pragma once

#include <cstdint>
#include <vector>

#include "core/file_system.h"
#include "platform/guid.h"

// Flags of a directory entry; 0x08 to 0x40 announce the same optional fields as a header's.
enum : uint8_t {
  eMemberCompressed = 0x01,        // the stored bytes are one zlib stream
  eMemberCopiedCompressed = 0x02,  // copied out of the archive compressed
  eMemberText = 0x04,
};

// The archives this build accepts: the thirteen of the demo data (the file names the
// installation check lists), then spares for tests.
struct CKnownArchive {
  const char* name;
  pal::Guid identity;
};
constexpr int kKnownArchiveCount = 22;
const CKnownArchive* KnownArchives();
// The entry whose name is `name` without regard to case; null when none.
const CKnownArchive* FindKnownArchive(const char* name);
// 1 when the identity is one of the known archive identities.
bool IsKnownArchiveIdentity(const pal::Guid& identity);

// One entry of a directory as read: its logical name, its location (record index not yet set)
// and, for a link, the target's name.
struct CArchiveEntry {
  CNarrowStr name;
  CFileLocation location;
  CNarrowStr linkTarget;
};

// Reads the directory at the end of an archive file: its time stamp and entries. Refuses (0) a
// file too short for its directory length, a directory cut short or damaged, and a member whose
// stored bytes lie outside the file (link entries name their target instead); then `fault`, if
// given, says what was wrong.
int ReadArchiveDirectory(const char* path, bool compressed, uint64_t* time,
                         std::vector<CArchiveEntry>* entries, CNarrowStr* fault = nullptr);
