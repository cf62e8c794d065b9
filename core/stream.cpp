// The buffered stream: opening, refills and flushes (plain and zlib), transfers, seeking.
#include "core/stream.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"

namespace {

// A positive value selects the zlib wrapper instead of raw deflate data, and 15 is the largest
// window (32 KB), so the decoder accepts streams made with any smaller one.
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

int CStreamBase::Close() {
  m_flags = 0;
  m_error = eStreamOk;
  return 1;
}

CStream::~CStream() { CStream::Close(); }

int CStream::Open(uint32_t flags, int32_t offset, int32_t length) {
  bool read = (flags & eStreamRead) != 0;
  bool write = (flags & eStreamWrite) != 0;
  // The test read == write refuses both directions at once as well as none.
  bool refused = read == write || ((flags & eStreamText) && (flags & eStreamSeekable)) ||
                 (write && offset != 0) || offset < 0 || length < -1 || m_flags != 0 || m_error != eStreamOk;
  if (refused) {
    // The code is sticky: after a refusal, further opens are refused too until Close clears it.
    m_error = eStreamFailed;
    return 0;
  }
  m_flags = flags;
  m_bufferSize = kBufferSize;
  m_buffer = static_cast<uint8_t*>(AllocZeroed(kBufferSize));
  // When reading, m_fill counts the valid bytes, so 0 forces a refill at the first read. When
  // writing, it is the room in the buffer and stays at 512.
  m_fill = read ? 0 : kBufferSize;
  m_position = m_base = 0;
  m_offset = offset;
  m_length = length;
  m_compressedPending = m_compressedFetched = 0;
  m_compressedEnded = false;
  if (IsCompressed()) {
    m_compressed = static_cast<uint8_t*>(AllocZeroed(kBufferSize));
    if (!InitCompressor()) {
      // The flags and buffers stay set here; Close releases them.
      m_error = eStreamFailed;
      return 0;
    }
  }
  return 1;
}

bool CStream::InitCompressor() {
  // The zeroed allocator fields make zlib use its default allocation functions, and inflateInit2
  // finds no input yet.
  m_compressor = static_cast<z_stream*>(AllocZeroed(sizeof(z_stream)));
  int result;
  if (IsWriting()) {
    // The level sits in bits 12 to 15 of the flags: 0x6000 gives level 6.
    int level = static_cast<int>((m_flags & eStreamLevelMask) >> kStreamLevelShift);
    result = deflateInit2(m_compressor, level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY);
    m_compressor->next_out = m_compressed;
    m_compressor->avail_out = kBufferSize;
  } else {
    result = inflateInit2(m_compressor, kWindowBits);
  }
  if (result != Z_OK) {
    free(m_compressor);
    // A null compressor tells EndCompressor that there is no zlib state to end.
    m_compressor = nullptr;
    return false;
  }
  return true;
}

void CStream::EndCompressor() {
  if (!m_compressor) return;
  if (IsWriting())
    deflateEnd(m_compressor);
  else
    inflateEnd(m_compressor);
  free(m_compressor);
  m_compressor = nullptr;
}

int CStream::Close() {
  bool wasOpen = m_flags != 0;
  // The final flush needs the compressor and both buffers, so it comes before they are freed. An
  // error it sets turns the result into 0, which is why the result is taken before the base class
  // clears the code.
  if (wasOpen && m_error == eStreamOk && IsWriting()) FlushBuffer(Z_FINISH);
  EndCompressor();
  free(m_buffer);
  free(m_compressed);
  m_buffer = m_compressed = nullptr;
  m_bufferSize = m_fill = m_position = m_base = m_length = m_offset = 0;
  int result = wasOpen && m_error == eStreamOk ? 1 : 0;
  CStreamBase::Close();
  return result;
}

void CStream::FillBuffer(int) {
  if (IsCompressed() && m_compressor)
    FillCompressed();
  else
    FillPlain();
}

void CStream::FillPlain() {
  // The bytes already consumed move into the base, so m_base + m_position, the read position, is
  // unchanged by a refill.
  m_base += m_position;
  m_position = 0;
  m_fill = kBufferSize;
  // Keeps the refill inside the window: with length 700 and base 512, 188 bytes are asked for; at
  // base 700 nothing is left and the stream ends. A length of -1 sets no bound.
  if (m_length >= 0) m_fill = Min(m_fill, m_length - m_base);
  if (m_fill <= 0) {
    m_fill = 0;
    m_error = eStreamEnd;
    return;
  }
  // At the window's start the absolute position is passed even when the stream may not seek,
  // so a return to 0 rereads the window's first bytes.
  bool absolute = (m_flags & eStreamSeekable) || m_base == 0;
  int32_t count = m_fill;
  int32_t result = RawRead(m_buffer, &count, absolute ? m_offset + m_base : -1);
  m_fill = result == eStreamOk ? count : 0;
  m_error = result;
  // A store that succeeds without delivering anything counts as ended; otherwise Buffered would go
  // on refilling forever.
  if (m_error == eStreamOk && m_fill == 0) m_error = eStreamEnd;
}

void CStream::FillCompressed() {
  z_stream* z = m_compressor;
  m_base += m_position;
  // Emptied first, so the error returns below leave no stale bytes to read.
  m_position = m_fill = 0;
  // New zlib bytes are fetched only once inflate has used up the last block, since a single block
  // can decode to many buffers of output.
  if (z->avail_in == 0 && !m_compressedEnded) {
    int32_t count = kBufferSize;
    // The window limits the zlib bytes, so it is compared with the bytes fetched and not with
    // m_base, which counts decoded bytes.
    if (m_length >= 0) count = Min(count, m_length - m_compressedFetched);
    int32_t result = count > 0 ? RawRead(m_compressed, &count, -1) : eStreamEnd;
    if (result == eStreamOk && count <= 0) result = eStreamEnd;
    if (result != eStreamOk) {
      m_error = result;
      return;
    }
    m_compressedFetched += count;
    z->next_in = m_compressed;
    z->avail_in = static_cast<uInt>(count);
  }
  z->next_out = m_buffer;
  z->avail_out = kBufferSize;
  int result = inflate(z, Z_NO_FLUSH);
  if (result == Z_STREAM_END) m_compressedEnded = true;
  if (result != Z_OK && result != Z_STREAM_END) {
    m_error = eStreamFailed;
    return;
  }
  m_fill = kBufferSize - static_cast<int32_t>(z->avail_out);
  // The end becomes an error only when this refill decoded nothing. The last decoded bytes are
  // thus delivered first, and the next refill reports the end.
  if (m_compressedEnded && m_fill == 0) m_error = eStreamEnd;
}

void CStream::FlushBuffer(int flushMode) {
  if (IsCompressed() && m_compressor)
    FlushCompressed(flushMode);
  else
    FlushPlain(flushMode);
}

void CStream::FlushPlain(int flushMode) {
  // A transfer flush makes one write and may leave bytes behind; the finishing flush repeats until
  // the buffer is empty or an error stops it.
  do {
    if (m_position == 0) break;
    int32_t count = m_position;
    int32_t result = RawWrite(m_buffer, &count, (m_flags & eStreamSeekable) ? m_offset + m_base : -1);
    if (count < 0 || count > m_position) count = 0;
    // What the store did not take moves to the front: if it takes 200 of 512 bytes, 312 remain,
    // m_position becomes 312 and m_base grows by 200.
    memmove(m_buffer, m_buffer + count, m_position - count);
    m_position -= count;
    m_base += count;
    m_error = result;
    if (result == eStreamOk && count == 0) m_error = eStreamFailed;  // the store takes nothing
  } while (flushMode == Z_FINISH && m_error == eStreamOk);
  if (flushMode == Z_FINISH) RawFlush();
}

// Writes the zlib output block to the store: once, or with `all` until it is empty.
void CStream::WriteCompressed(bool all) {
  while (m_compressedPending > 0 && m_error == eStreamOk) {
    int32_t count = m_compressedPending;
    int32_t result = RawWrite(m_compressed, &count, -1);
    if (count < 0 || count > m_compressedPending) count = 0;
    // Pending bytes stay at the front of the block because FlushCompressed lets deflate append
    // right behind them.
    memmove(m_compressed, m_compressed + count, m_compressedPending - count);
    m_compressedPending -= count;
    m_base += count;
    m_error = result;
    if (result == eStreamOk && count == 0) m_error = eStreamFailed;
    if (!all) break;
  }
}

void CStream::FlushCompressed(int flushMode) {
  z_stream* z = m_compressor;
  z->next_in = m_buffer;
  z->avail_in = static_cast<uInt>(m_position);
  bool finishing = flushMode == Z_FINISH;
  // While transferring, the loop ends once deflate has taken all the input, though output may
  // still wait in the block or inside zlib. When finishing, it runs on without input until
  // Z_STREAM_END.
  while (m_error == eStreamOk && (finishing || z->avail_in > 0)) {
    z->next_out = m_compressed + m_compressedPending;
    // There is room here on every pass: a full block has been at least partly written before the
    // loop comes round, or the error has ended it.
    z->avail_out = static_cast<uInt>(kBufferSize - m_compressedPending);
    int result = deflate(z, flushMode);
    if (result == Z_STREAM_ERROR || result == Z_BUF_ERROR) {
      m_error = eStreamFailed;
      break;
    }
    m_compressedPending = kBufferSize - static_cast<int32_t>(z->avail_out);
    bool ended = result == Z_STREAM_END;
    // The store is reached when the block is full, and at the end of the zlib stream, when the
    // block is written out completely.
    if (m_compressedPending == kBufferSize || ended) WriteCompressed(ended);
    if (ended) break;
  }
  // Input that deflate did not take, as after an error, is kept at the front of the buffer.
  int32_t left = static_cast<int32_t>(z->avail_in);
  memmove(m_buffer, m_buffer + (m_position - left), left);
  m_position = left;
  if (finishing && m_error == eStreamOk) RawFlush();
}

bool CStream::MayRead() {
  if (m_flags == 0 || m_error != eStreamOk) return false;
  if (!IsReading()) {
    m_error = eStreamMisuse;
    return false;
  }
  return true;
}

bool CStream::Buffered() {
  // A loop, because a refill can succeed without a byte when inflate used up its input but has no
  // output yet. Bytes in hand are accepted before the error code is looked at.
  while (m_position >= m_fill) {
    if (m_error != eStreamOk) return false;
    FillBuffer(0);
  }
  return true;
}

CStream& CStream::ReadSome(void* destination, int32_t count, int32_t* delivered) {
  // Set first, so a refused call also reports 0.
  if (delivered) *delivered = 0;
  if (count <= 0 || !MayRead()) return *this;
  auto* out = static_cast<uint8_t*>(destination);
  int32_t done = 0;
  while (done < count && Buffered()) {
    // Each pass copies what the buffer has or what is still wanted, whichever is less: with 100
    // bytes in hand and full refills, a read of 700 copies 100, 512 and 88.
    int32_t n = Min(m_fill - m_position, count - done);
    memcpy(out + done, m_buffer + m_position, n);
    m_position += n;
    done += n;
  }
  if (delivered) *delivered = done;
  return *this;
}

CStream& CStream::Read(void* destination, int32_t count) { return ReadSome(destination, count, nullptr); }

CStream& CStream::Write(const void* source, int32_t count) {
  if (count <= 0 || m_flags == 0 || m_error != eStreamOk) return *this;
  if (!IsWriting()) {
    m_error = eStreamMisuse;
    return *this;
  }
  auto* in = static_cast<const uint8_t*>(source);
  int32_t done = 0;
  while (done < count && m_error == eStreamOk) {
    int32_t n = Min(m_fill - m_position, count - done);
    memcpy(m_buffer + m_position, in + done, n);
    m_position += n;
    done += n;
    // Flushing as soon as the buffer is full leaves room for the next pass, unless the flush set
    // an error, which ends the loop.
    if (m_position == m_fill) FlushBuffer(Z_NO_FLUSH);
  }
  return *this;
}

CStream& CStream::ReadDword(uint32_t& value) {
  uint8_t bytes[4];
  int32_t got = 0;
  ReadSome(bytes, 4, &got);
  // The bytes 78 56 34 12 (hex) give 0x12345678. The last byte is made unsigned before its shift
  // so that it cannot run into the sign bit of an int.
  if (got == 4) value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return *this;
}

CStream& CStream::ReadDword(int32_t& value) {
  // Starts from the old value, so that a failed read stores that same value back.
  uint32_t word = static_cast<uint32_t>(value);
  ReadDword(word);
  value = static_cast<int32_t>(word);
  return *this;
}

CStream& CStream::WriteDword(uint32_t value) {
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Write(bytes, 4);
}

CStream& CStream::Seek(int32_t distance, int origin) {
  if (m_flags == 0 || m_error != eStreamOk) return *this;
  bool toStart = origin == 0 && distance == 0;
  if (!IsReading() || (!toStart && !(m_flags & eStreamSeekable))) {
    m_error = eStreamMisuse;
    return *this;
  }
  int64_t target = 0;
  if (origin == 0) target = distance;
  // Summed in 64 bits, so a large distance cannot wrap round into a valid position.
  if (origin == 1) target = int64_t{m_base} + m_position + distance;
  if (origin == 2) target = int64_t{m_length} + distance;
  // With base 512 and 512 bytes filled, targets 512 to 1023 are in hand and need only a new
  // m_position.
  bool buffered = target >= m_base && target < int64_t{m_base} + m_fill;
  // A compressed window bounds the zlib bytes, and a decoder cannot be moved: such a stream
  // seeks only inside the decoded buffer in hand.
  bool outside = IsCompressed() ? !buffered : target > (m_length < 0 ? 0 : m_length);
  // On a plain stream a target equal to the length is allowed, and the next refill then reports
  // the end; with no length set, only 0 is accepted. A refusal is sticky and stops later transfers
  // too.
  if (target < 0 || outside) {
    m_error = eStreamMisuse;
  } else if (buffered) {
    m_position = static_cast<int32_t>(target - m_base);
  } else {
    // Only the position moves here; with the buffer empty, the next read refills from m_offset +
    // m_base.
    m_base = static_cast<int32_t>(target);
    m_position = m_fill = 0;
  }
  return *this;
}

// At the end of the data this sets eStreamEnd, so a 0 can also mean that the error code has just
// changed.
int CStream::HasData() { return MayRead() && Buffered() ? 1 : 0; }

int CStream::CanWrite() {
  if (m_flags == 0 || m_error != eStreamOk) return 0;
  if (!IsWriting()) {
    m_error = eStreamMisuse;
    return 0;
  }
  if (m_position >= m_fill) FlushBuffer(Z_NO_FLUSH);
  return m_error == eStreamOk && m_position < m_fill ? 1 : 0;
}

// A read restart first decodes the rest of the current zlib stream, then hands the zlib bytes
// already fetched after its end to the new one, so a second stream right behind the first reads
// on without a gap.
CStream& CStream::RestartCompression() {
  if (m_flags == 0 || !IsCompressed() || !m_compressor) return *this;
  int32_t before = m_error;
  Bytef* pendingInput = nullptr;
  uInt pendingCount = 0;
  if (IsWriting()) {
    if (m_error == eStreamOk) FlushBuffer(Z_FINISH);
  } else {
    while (m_error == eStreamOk && !m_compressedEnded) {
      // Drops the decoded bytes in hand so that the refill goes on with the next ones.
      m_position = m_fill;
      FillBuffer(0);
    }
    // The end found in a block that delivers nothing reads as the end of data; here it is
    // the end the restart looks for.
    if (m_compressedEnded && m_error == eStreamEnd && before == eStreamOk) m_error = eStreamOk;
    // Taken before EndCompressor frees the z_stream. The bytes themselves lie in m_compressed,
    // which outlives it.
    pendingInput = m_compressor->next_in;
    pendingCount = m_compressor->avail_in;
    // Read positions count from 0 again in the new zlib stream.
    m_position = m_fill = m_base = 0;
    m_compressedEnded = false;
    if (m_error == eStreamOk && pendingCount > 0) memmove(m_compressed, pendingInput, pendingCount);
  }
  EndCompressor();
  m_compressedPending = 0;
  bool ok = m_error == eStreamOk && InitCompressor();
  if (ok && !IsWriting()) {
    m_compressor->next_in = m_compressed;
    // These bytes are already counted in m_compressedFetched, which is therefore left alone and
    // still measures from the window's start.
    m_compressor->avail_in = pendingCount;
  }
  // A failure during the restart is reported as eStreamMisuse whatever code it set; an error from
  // before the call is kept.
  if (!ok && before == eStreamOk) m_error = eStreamMisuse;
  return *this;
}

int32_t CStream::GetCompressedEnd() const {
  if (!IsReading() || !m_compressor || !m_compressedEnded) return -1;
  // Bytes fetched but not used by inflate lie behind the end: with 512 fetched and 100 unused, the
  // zlib stream ended at 412.
  return m_compressedFetched - static_cast<int32_t>(m_compressor->avail_in);
}
