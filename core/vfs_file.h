// The file stream opened by logical name through the program's file system.
#pragma once

#include "core/file_stream.h"
#include "core/str.h"
#include "platform/guid.h"

// 1 when a logical name may be written below the output directory: not empty, relative, no
// drive, no control characters, and no component that is empty or "..".
int IsSafeWriteName(const char* name);
// 1 when a name may be put into a file name pattern of one folder: not empty, and no separator,
// drive, "..", or control character in it.
int IsSafeFileStem(const char* name);

class CVfsFile : public CFileStream {
 public:
  CVfsFile() = default;
  CVfsFile(const char* name, uint32_t flags) { Open(name, flags); }
  ~CVfsFile() override;

  // Reading: the name's data as the file system finds it (a loose file, or a window with the
  // header skipped and decompression as the data needs). Writing: a new file under the output
  // directory, which replaces the old one and is mounted when it closes cleanly.
  int Open(const char* name, uint32_t flags);
  // Open on the name filed for the identity (none: the empty name, which fails).
  int OpenByIdentity(const pal::Guid& identity, uint32_t flags);
  // Opens FormatPath(directory, format, arguments) for reading.
  int OpenFormatted(const char* directory, const char* format, ...);
  // 1 when closed without error. A written file is renamed over its name and mounted only then;
  // otherwise it is deleted and the old file stays.
  int Close() override;

  // Bytes of data when known; -1 for a loose file that has a header.
  int32_t GetDataSize() const { return m_dataSize; }
  const CNarrowStr& GetName() const { return m_name; }

 private:
  int OpenForReading(const char* name, uint32_t flags);
  int OpenForWriting(const char* name, uint32_t flags);

  CNarrowStr m_name;
  int32_t m_dataSize = -1;
  CNarrowStr m_tempPath;  // written files go here until they close cleanly
  CNarrowStr m_targetPath;
};
