// The common file header in front of the program's own files and archives, and its probe.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/guid.h"

class CStream;

// The first three bytes, FF A1 D0, read as the low three bytes of the first dword.
constexpr uint32_t kFileSignature = 0x00D0A1FF;
constexpr uint32_t kFileSignatureMask = 0x00FFFFFF;

// The flags byte after the signature.
enum : uint8_t {
  eHeaderCompressed = 0x01,  // the body is a zlib stream (and the header one of its own)
  eHeaderText = 0x04,        // written in text mode
  eHeaderName = 0x08,
  eHeaderKind = 0x10,
  eHeaderIdentity = 0x20,
  eHeaderLink = 0x40,  // the file stands for the one its link target names
};

// Kind dwords: two letters in the low word, the version in the high word.
constexpr uint32_t kLevelFileKind = 0x0400444C;
constexpr uint32_t kMissionFileKind = 0x0700444D;
constexpr uint32_t kArchiveKind = 0x02004457;

// Longest name or link target a header holds (one length byte).
constexpr int kMaxHeaderName = 255;

// What a header says, as the file system records it.
struct CFileHeader {
  uint8_t flags = 0;
  int32_t bodyOffset = 0;
  CNarrowStr name;
  uint32_t kind = 0;
  bool hasIdentity = false;  // an all-zero identity counts as none
  pal::Guid identity;
  CNarrowStr linkTarget;
};

// Reads the optional fields that `flags` announces, in the header's order: name, kind,
// identity, link target. Returns the bytes they take without the link target; the stream's
// error tells whether they were all there.
int32_t ReadHeaderFields(CStream& stream, uint8_t flags, CFileHeader* header);

// Probes the header of a file being mounted: a compressed read first, then a plain one. A file
// without the signature has no header and its body starts at 0. 0 when the file cannot be
// mounted: it cannot be opened, is shorter than 4 bytes, its header is cut short, or its
// compression flag disagrees with the way it reads.
int ProbeFileHeader(const char* path, CFileHeader* header);
