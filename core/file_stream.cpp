// The file stream over pal::File: opening a window of a file, text folding, path folders.
#include "core/file_stream.h"

#include <cstdint>
#include <string_view>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// CR LF pairs become LF, in place; returns the new count.
int32_t FoldPairs(uint8_t* bytes, int32_t count) {
  int32_t out = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (bytes[i] == '\r' && i + 1 < count && bytes[i + 1] == '\n') continue;
    bytes[out++] = bytes[i];
  }
  return out;
}

}  // namespace

CFileStream::CFileStream(const char* path, uint32_t flags, int32_t offset, int32_t length) {
  Open(path, flags, offset, length);
}

CFileStream::~CFileStream() { Close(); }

int CFileStream::Open(const char* path, uint32_t flags, int32_t offset, int32_t length) {
  if (!CStream::Open(flags, offset, length)) return 0;
  m_encoding = eEncodingNone;
  int64_t size = -1;
  if (path && OpenFile(path)) size = m_file.Size();
  if (size < 0 || size > INT32_MAX || offset > size ||
      (IsReading() && !m_file.Seek(offset, pal::SeekFrom::kBegin))) {
    m_error = eStreamFailed;
    return 0;
  }
  int32_t rest = static_cast<int32_t>(size - offset);
  if (length == -1 || length > rest) SetLength(rest);
  if (IsReading() && (flags & eStreamText)) DetectEncoding();
  return m_error == eStreamOk ? 1 : 0;
}

bool CFileStream::OpenFile(const char* path) {
  if (IsReading()) return m_file.Open(path, pal::FileMode::kRead);
  CreatePathDirectories(path);
  return m_file.Open(path,
                     (GetFlags() & eStreamKeepExisting) ? pal::FileMode::kWriteKeep : pal::FileMode::kWrite);
}

// A text file starting with the UTF-16 mark FF FE is wide text read from after the mark; any
// other is narrow text read from its first byte, also when it is shorter than the mark.
void CFileStream::DetectEncoding() {
  uint8_t mark[2] = {0, 0};
  int32_t got = 0;
  ReadSome(mark, 2, &got);
  if (m_error == eStreamOk && got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
    m_encoding = eEncodingWide;
    return;
  }
  if (m_error == eStreamEnd) m_error = eStreamOk;
  m_encoding = eEncodingNarrow;
  Seek(0, 0);
}

int CFileStream::Close() {
  int result = CStream::Close();
  bool closed = m_file.Close();
  m_encoding = eEncodingNone;
  return closed ? result : 0;
}

int32_t CFileStream::RawRead(void* buffer, int32_t* count, int32_t position) {
  int32_t want = *count;
  *count = 0;
  if (position >= 0 && !m_file.Seek(position, pal::SeekFrom::kBegin)) return eStreamFailed;
  int32_t got = m_file.Read(buffer, want > 0 ? static_cast<uint32_t>(want) : 0);
  if (got < 0) return eStreamFailed;
  if (GetFlags() & eStreamText) {
    got = ReadText(static_cast<uint8_t*>(buffer), got);
    if (got < 0) return eStreamFailed;
  }
  *count = got;
  return got == 0 ? eStreamEnd : eStreamOk;
}

// Folds the block's CR LF pairs; a CR that ends the block takes the LF that follows it in the
// file, so a pair split between two blocks folds too. -1 when the file fails.
int32_t CFileStream::ReadText(uint8_t* bytes, int32_t count) {
  count = FoldPairs(bytes, count);
  if (count == 0 || bytes[count - 1] != '\r') return count;
  uint8_t next = 0;
  int32_t got = m_file.Read(&next, 1);
  if (got < 0) return -1;
  if (got == 1 && next == '\n') {
    bytes[count - 1] = '\n';
  } else if (got == 1 && !m_file.Seek(-1, pal::SeekFrom::kCurrent)) {
    return -1;
  }
  return count;
}

// Text mode writes each LF as CR LF, on bytes (a CR already before it stays).
int32_t CFileStream::RawWrite(const void* buffer, int32_t* count, int32_t position) {
  int32_t total = *count;
  *count = 0;
  if (position >= 0 && !m_file.Seek(position, pal::SeekFrom::kBegin)) return eStreamFailed;
  const auto* in = static_cast<const uint8_t*>(buffer);
  if (!(GetFlags() & eStreamText)) {
    int32_t written = total > 0 ? m_file.Write(in, static_cast<uint32_t>(total)) : 0;
    if (written <= 0) return eStreamFailed;
    *count = written;
    return eStreamOk;
  }
  uint8_t expanded[2 * kBufferSize];
  int32_t taken = 0;
  while (taken < total) {
    int32_t n = 0;
    int32_t from = taken;
    while (taken < total && n < static_cast<int32_t>(sizeof expanded) - 1) {
      if (in[taken] == '\n') expanded[n++] = '\r';
      expanded[n++] = in[taken++];
    }
    if (m_file.Write(expanded, static_cast<uint32_t>(n)) != n) {
      *count = from;
      return eStreamFailed;
    }
    *count = taken;
  }
  return *count > 0 ? eStreamOk : eStreamFailed;
}

int32_t CFileStream::RawFlush() { return m_file.Sync() ? eStreamOk : eStreamFailed; }

int CreatePathDirectories(const char* path) {
  if (!path) return 1;
  std::string_view p(path);
  size_t start = 0;
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {  // skip the server and share names
    size_t server = p.find_first_of("\\/", 2);
    size_t share = server == std::string_view::npos ? server : p.find_first_of("\\/", server + 1);
    if (share == std::string_view::npos) return 1;
    start = share + 1;
  }
  for (size_t i = start; i < p.size(); ++i) {
    if (IsSeparator(p[i]) && i > 0 && !IsSeparator(p[i - 1])) pal::CreateFolder(p.substr(0, i));
  }
  return 1;
}
