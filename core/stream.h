// Buffered byte streams with a sticky error code, optional zlib compression and text readers.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "stream values are the host's bytes");

struct z_stream_s;
namespace pal {
struct Guid;
}

// Open flags.
enum : uint32_t {
  eStreamRead = 0x1,
  eStreamWrite = 0x2,
  eStreamSeekable = 0x4,      // every refill and write passes its absolute position
  eStreamKeepExisting = 0x8,  // a written file is not truncated (still written from its start)
  eStreamText = 0x40,         // file streams: CR LF folded when reading, LF written as CR LF
  eStreamLevelMask = 0xF000,  // zlib compression when not 0; when writing, the deflate level
};
constexpr int kStreamLevelShift = 12;

// Error codes. Once the code is not 0 every transfer does nothing.
enum : int32_t {
  eStreamOk = 0,
  eStreamEnd = 1,
  eStreamMisuse = 2,
  eStreamFailed = 4,
};

// Options of CStream::ReadToken.
enum : int {
  eTokenCollapseBlanks = 1,
  eTokenQuotes = 2,
  eTokenLineComments = 4,
  eTokenBlockComments = 8,
};

class CStreamBase {
 public:
  CStreamBase() = default;
  CStreamBase(const CStreamBase&) = delete;
  CStreamBase& operator=(const CStreamBase&) = delete;
  virtual ~CStreamBase() = default;
  // Clears the flags and the error; returns 1.
  virtual int Close();

  uint32_t GetFlags() const { return m_flags; }
  int32_t GetError() const { return m_error; }
  // Readers of stored structures set error 2 on data they refuse.
  void SetError(int32_t error) { m_error = error; }
  bool IsOpen() const { return m_flags != 0; }
  bool IsReading() const { return (m_flags & eStreamRead) != 0; }
  bool IsWriting() const { return (m_flags & eStreamWrite) != 0; }
  bool IsCompressed() const { return (m_flags & eStreamLevelMask) != 0; }

 protected:
  // The object stream clears its inner stream's compression bits before closing it.
  friend class CObjectStream;
  uint32_t m_flags = 0;
  int32_t m_error = eStreamOk;
};

// Transfers go through one 512-byte buffer (and, compressed, one 512-byte block of zlib data);
// the store is reached only through the three raw primitives. Transfers return the stream, so
// callers chain them and check the error code once.
class CStream : public CStreamBase {
 public:
  static constexpr int kBufferSize = 512;

  ~CStream() override;
  // Finishes a written stream and frees the buffers; 1 when the stream was open and error-free.
  int Close() override;

  // The primitives. position is the absolute position in the store, or -1 to go on where the
  // last raw transfer ended; count is the bytes asked for in, the bytes moved out. They return
  // an error code.
  virtual int32_t RawRead(void* buffer, int32_t* count, int32_t position) = 0;
  virtual int32_t RawWrite(const void* buffer, int32_t* count, int32_t position) = 0;
  virtual int32_t RawFlush() = 0;

  // Exactly count bytes unless the data ends first; what is not read stays unchanged.
  CStream& Read(void* destination, int32_t count);
  CStream& ReadSome(void* destination, int32_t count, int32_t* delivered);
  CStream& Write(const void* source, int32_t count);
  // One little-endian 32-bit value; a failed read leaves the value as it was.
  CStream& ReadDword(uint32_t& value);
  CStream& ReadDword(int32_t& value);
  CStream& WriteDword(uint32_t value);

  // Origin 0 from the window's start, 1 from the current position, 2 from the window's end;
  // any other origin means position 0. Read streams only; without eStreamSeekable only to 0
  // from the start.
  CStream& Seek(int32_t distance, int origin);
  // 1 when a byte can be read (refilling the buffer when empty).
  int HasData();
  // 1 when a byte can be written (flushing a full buffer first).
  int CanWrite();

  // Lines up to the delimiter (consumed, not stored) or up to maximum characters, then a zero:
  // the destination holds maximum + 1. A partial last line is a success; the next call ends.
  CStream& ReadUntil(char* destination, int maximum, char delimiter);
  // The same over UTF-16 little-endian characters; a CR before an LF delimiter is dropped.
  CStream& ReadUntilWide(char16_t* destination, int maximum, char16_t delimiter);
  // A line or token with the eToken options; the counter, when given, counts every LF read.
  CStream& ReadToken(char* destination, int maximum, int options, int* lineCounter);

  // Ends the current zlib stream and starts a new one in the same store (compressed streams).
  CStream& RestartCompression();
  // Read streams: once the current zlib stream has ended, where in the window the bytes after
  // it begin; -1 before its end and on plain streams.
  int32_t GetCompressedEnd() const;

  // Writes the common file header (core/file_header.h) at the start of a write stream: an
  // identity (null: none), a name (null or empty: none) and a kind (0: none); with `restart`
  // the compressor starts a new zlib stream after it. Without any of the three nothing is
  // written. Error 4 when the stream is closed, failed or has passed data to its store, and for
  // a name of more than 255 bytes.
  CStream& WriteFileHeader(const pal::Guid* identity, const char* name, uint32_t kind, int restart);

  int32_t GetOffset() const { return m_offset; }
  // Read streams: the bytes taken from the window so far (after decompression and text folding).
  int32_t GetReadPosition() const { return m_base + m_position; }
  int32_t GetLength() const { return m_length; }
  // Position in the window of the buffer's first byte; for a write stream, bytes passed on.
  int32_t GetBase() const { return m_base; }

 protected:
  CStream() = default;
  // Used by the concrete streams' opens. Refuses (error 4, result 0) both or no direction,
  // text with seeking, a written window not at 0, a negative offset or a length below -1, and a
  // stream already open or failed.
  int Open(uint32_t flags, int32_t offset, int32_t length);
  void SetLength(int32_t length) { m_length = length; }

  // Refill mode 0; flush mode 0 while transferring, 4 (zlib's finish) at close and restart.
  void FillBuffer(int flushMode);
  void FlushBuffer(int flushMode);

 private:
  bool InitCompressor();
  void EndCompressor();
  void FillPlain();
  void FillCompressed();
  void FlushPlain(int flushMode);
  void FlushCompressed(int flushMode);
  void WriteCompressed(bool all);
  // The guards of every read: false when nothing may be read (error 2 on a write stream).
  bool MayRead();
  // True when a byte is in the buffer, refilling as needed; false once the data ended or failed.
  bool Buffered();
  // The next byte, or -1 when the data ended or the stream failed.
  int NextByte();

  uint8_t* m_buffer = nullptr;
  int32_t m_bufferSize = 0;
  int32_t m_fill = 0;
  int32_t m_position = 0;
  int32_t m_base = 0;
  int32_t m_length = 0;
  int32_t m_offset = 0;
  z_stream_s* m_compressor = nullptr;
  uint8_t* m_compressed = nullptr;
  int32_t m_compressedPending = 0;  // written: zlib bytes not yet taken by the store
  int32_t m_compressedFetched = 0;  // read: zlib bytes taken from the window
  bool m_compressedEnded = false;   // read: the current zlib stream has ended
};
