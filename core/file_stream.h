// The stream over a file of the disk, and the creation of a file path's folders.
#pragma once

#include "core/stream.h"
#include "platform/file.h"

// Text encoding found when a text stream was opened for reading.
enum : int {
  eEncodingNone = 0,    // not a text stream, or a written one
  eEncodingNarrow = 1,  // 8-bit text
  eEncodingWide = 2,    // UTF-16 little-endian; the leading byte-order character was skipped
};

class CFileStream : public CStream {
 public:
  CFileStream() = default;
  CFileStream(const char* path, uint32_t flags, int32_t offset = 0, int32_t length = -1);
  ~CFileStream() override;

  // Opens the window [offset, offset + length) of the file; length -1 or more than there is
  // means the rest of it. Writing creates the path's folders and the file (truncated unless
  // eStreamKeepExisting). 1 when open and error-free.
  int Open(const char* path, uint32_t flags, int32_t offset = 0, int32_t length = -1);
  // The stream's close, then the file's; 0 when either failed.
  int Close() override;

  int32_t RawRead(void* buffer, int32_t* count, int32_t position) override;
  int32_t RawWrite(const void* buffer, int32_t* count, int32_t position) override;
  int32_t RawFlush() override;

  int GetEncoding() const { return m_encoding; }

 protected:
  void SetEncoding(int encoding) { m_encoding = encoding; }

 private:
  bool OpenFile(const char* path);
  void DetectEncoding();
  int32_t ReadText(uint8_t* buffer, int32_t count);

  pal::File m_file;
  int m_encoding = eEncodingNone;
};

// Creates every folder named in the path before its last separator (the file name is not
// created); existing folders are matched without regard to case. Failures are ignored: the
// open that follows reports them. Returns 1.
int CreatePathDirectories(const char* path);
