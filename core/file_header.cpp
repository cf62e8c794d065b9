// Writing the common file header, reading its fields, and probing a file's header at mount.
#include "core/file_header.h"

#include <cstring>

#include "core/file_stream.h"
#include "core/stream.h"

namespace {

constexpr uint32_t kLevel6 = 0x6000;

bool IsZero(const pal::Guid& identity) {
  for (uint8_t b : identity.bytes) {
    if (b != 0) return false;
  }
  return true;
}

// A length byte, then that many bytes. Returns the length byte.
int32_t ReadShortText(CStream& stream, CNarrowStr* text) {
  uint8_t length = 0;
  stream.Read(&length, 1);
  char bytes[kMaxHeaderName];
  int32_t got = 0;
  stream.ReadSome(bytes, length, &got);
  text->Assign(bytes, got);
  return length;
}

}  // namespace

CStream& CStream::WriteFileHeader(const pal::Guid* identity, const char* name, uint32_t kind, int restart) {
  size_t nameLength = name ? strlen(name) : 0;
  if (m_flags == 0 || m_error != eStreamOk || m_base != 0 || nameLength > kMaxHeaderName) {
    m_error = eStreamFailed;
    return *this;
  }
  if (nameLength == 0 && !identity && kind == 0) return *this;
  uint8_t flags = 0;
  if (IsCompressed()) flags |= eHeaderCompressed;
  if (m_flags & eStreamText) flags |= eHeaderText;
  if (nameLength) flags |= eHeaderName;
  if (kind) flags |= eHeaderKind;
  if (identity) flags |= eHeaderIdentity;
  const uint8_t lead[4] = {0xFF, 0xA1, 0xD0, flags};
  Write(lead, 4);
  if (nameLength) {
    uint8_t length = static_cast<uint8_t>(nameLength);
    Write(&length, 1).Write(name, length);
  }
  if (kind) WriteDword(kind);
  if (identity) Write(identity->bytes.data(), 16);
  if (restart) RestartCompression();
  return *this;
}

int32_t ReadHeaderFields(CStream& stream, uint8_t flags, CFileHeader* header) {
  int32_t size = 0;
  if (flags & eHeaderName) size += 1 + ReadShortText(stream, &header->name);
  if (flags & eHeaderKind) {
    stream.ReadDword(header->kind);
    size += 4;
  }
  if (flags & eHeaderIdentity) {
    pal::Guid identity;
    int32_t got = 0;
    stream.ReadSome(identity.bytes.data(), 16, &got);
    if (got == 16 && !IsZero(identity)) {
      header->identity = identity;
      header->hasIdentity = true;
    }
    size += 16;
  }
  if (flags & eHeaderLink) ReadShortText(stream, &header->linkTarget);
  return size;
}

// The body offset of a plain file is the header's size, in 32 bits (a name, a kind and an
// identity take up to 280 bytes). That of a compressed file is where the header's own zlib
// stream ended, whatever level or zlib wrote it.
int ProbeFileHeader(const char* path, CFileHeader* header) {
  *header = CFileHeader();
  CFileStream stream;
  bool compressed = true;
  uint32_t lead = 0;
  stream.Open(path, eStreamRead | kLevel6);
  stream.ReadDword(lead);
  if ((lead & kFileSignatureMask) != kFileSignature) {
    stream.Close();
    compressed = false;
    lead = 0;
    if (!stream.Open(path, eStreamRead)) return 0;
    stream.ReadDword(lead);
    if (stream.GetError() != eStreamOk) return 0;
    if ((lead & kFileSignatureMask) != kFileSignature) return 1;
  }
  uint8_t flags = static_cast<uint8_t>(lead >> 24);
  int32_t size = 4 + ReadHeaderFields(stream, flags, header);
  if (stream.GetError() != eStreamOk || ((flags & eHeaderCompressed) != 0) != compressed) return 0;
  header->flags = flags;
  if (!compressed) {
    header->bodyOffset = size;
    return 1;
  }
  // The header's stream must end right after the header.
  uint8_t extra = 0;
  int32_t got = 0;
  stream.ReadSome(&extra, 1, &got);
  int32_t end = stream.GetCompressedEnd();
  if (got != 0 || end < 0) return 0;
  header->bodyOffset = end;
  return 1;
}
