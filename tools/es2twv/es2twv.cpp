// Conversion of an MPEG-1 video elementary stream into a .twv movie file, start code by start code.
#include "tools/es2twv/es2twv.h"

#include <cstdio>
#include <string_view>

namespace {

// Each code is the byte that follows the prefix 00 00 01; those between picture start and last
// slice, 01 to AF, are slices.
constexpr uint8_t kPictureStart = 0x00;
constexpr uint8_t kLastSliceStart = 0xAF;
constexpr uint8_t kUserData = 0xB2;
constexpr uint8_t kSequenceHeader = 0xB3;
constexpr uint8_t kExtension = 0xB5;
constexpr uint8_t kSequenceEnd = 0xB7;
constexpr uint8_t kGroupOfPictures = 0xB8;
constexpr int kSmallestSize = 16;
constexpr int kLargestSize = 4096;

// The bytes between one start code and the next.
struct Unit {
  uint8_t code;
  std::span<const uint8_t> payload;
};

// Splits the stream at its byte-aligned start codes; false when anything but zero bytes comes
// before the first one.
bool SplitAtStartCodes(std::span<const uint8_t> stream, std::vector<Unit>* units) {
  // The code byte must be present too, so a bare 00 00 01 at the end of the stream stays payload.
  auto isStart = [&](size_t i) {
    return i + 3 < stream.size() && !stream[i] && !stream[i + 1] && stream[i + 2] == 1;
  };
  size_t i = 0;
  while (i < stream.size() && !isStart(i)) {
    if (stream[i] != 0) return false;
    ++i;
  }
  while (i < stream.size()) {
    size_t begin = i + 4, end = begin;
    while (end < stream.size() && !isStart(end)) ++end;
    // Zero bytes stuffed before the next start code stay in this payload. It is a view into
    // `stream`, which must outlive the units.
    units->push_back({stream[i + 3], stream.subspan(begin, end - begin)});
    i = end;
  }
  return true;
}

// Most significant bit first; reading past the end gives zero bits and marks the reader short.
class BitSource {
 public:
  explicit BitSource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // `count` may be up to 32. The position moves on even beyond the end, which is how a shortage is
  // noticed; reading exactly the last bit is not short.
  uint32_t Get(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++m_position) {
      bool bit = m_position < 8 * m_bytes.size() && (m_bytes[m_position / 8] >> (7 - m_position % 8) & 1);
      value = value << 1 | uint32_t(bit);
    }
    if (m_position > 8 * m_bytes.size()) m_short = true;
    return value;
  }
  bool Short() const { return m_short; }
  size_t Position() const { return m_position; }  // in bits

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
  bool m_short = false;
};

// Packs bits into bytes, most significant bit first, holding back at most seven until a byte is
// full. Only a following start code pads and writes those, so the output has to end on one.
class BitSink {
 public:
  explicit BitSink(std::vector<uint8_t>* bytes) : m_bytes(*bytes) {}
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      m_pending = uint8_t(m_pending << 1 | (value >> i & 1));
      if (++m_pendingBits == 8) Flush();
    }
  }
  void Word(uint32_t value) { Put(value, 32); }
  // Zero bits up to a byte boundary, then 00 00 01 `code`.
  void StartCode(uint8_t code) {
    if (m_pendingBits) Put(0, 8 - m_pendingBits);
    Word(0x100u | code);
  }
  // The bits of `bytes` from bit `from` to the end.
  void CopyBits(std::span<const uint8_t> bytes, size_t from) {
    for (; from % 8 && from < 8 * bytes.size(); ++from) Put(bytes[from / 8] >> (7 - from % 8) & 1, 1);
    for (size_t i = from / 8; i < bytes.size(); ++i) Put(bytes[i], 8);
  }

 private:
  void Flush() {
    m_bytes.push_back(m_pending);
    m_pending = 0;
    m_pendingBits = 0;
  }
  std::vector<uint8_t>& m_bytes;
  uint8_t m_pending = 0;
  int m_pendingBits = 0;
};

std::string Format(const char* format, int a = 0, int b = 0, int c = 0) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

struct SequenceHeader {
  int width, height, rateCode;
};

// Run splits the stream and gives its units to Convert, whose handlers append to the movie in
// stream order. A picture stays open from its header until EndPicture checks its slice count. The
// state is not reset, so a converter serves one stream.
class Converter {
 public:
  explicit Converter(std::vector<uint8_t>* movie) : m_out(movie) {}

  bool Run(std::span<const uint8_t> stream) {
    std::vector<Unit> units;
    if (!SplitAtStartCodes(stream, &units) || units.empty() || units[0].code != kSequenceHeader)
      return Fail("the stream does not start with a sequence header");
    for (size_t i = 0; i < units.size(); ++i) {
      const Unit& unit = units[i];
      if (unit.code == kSequenceEnd) {
        bool trailingZeros = i + 1 == units.size();
        for (uint8_t byte : unit.payload) trailingZeros = trailingZeros && byte == 0;
        if (!trailingZeros) return Fail("data follows the sequence end");
        break;
      }
      if (!Convert(unit)) return false;
    }
    // No later unit closes the last picture, so it is checked here. A stream without a sequence
    // end gets here too, and one is written either way.
    if (!EndPicture()) return false;
    if (m_pictures == 0) return Fail("the stream holds no picture");
    m_out.StartCode(kSequenceEnd);
    return true;
  }

  const std::string& Error() const { return m_error; }

 private:
  bool Fail(std::string message) {
    m_error = std::move(message);
    return false;
  }

  bool Convert(const Unit& unit) {
    if (unit.code == kSequenceHeader) return EndPicture() && SequenceHeaderUnit(unit.payload);
    if (unit.code == kGroupOfPictures) return EndPicture();
    // These do not end a picture, so they may stand between its header and its slices.
    if (unit.code == kUserData || unit.code == kExtension) return true;
    // Tested before the slice range, which would take in 00 as well.
    if (unit.code == kPictureStart) return EndPicture() && PictureUnit(unit.payload);
    if (unit.code <= kLastSliceStart) return SliceUnit(unit.code, unit.payload);
    return Fail(Format("unexpected start code 00 00 01 %02X: not a video elementary stream", unit.code));
  }

  bool SequenceHeaderUnit(std::span<const uint8_t> payload) {
    BitSource bits(payload);
    SequenceHeader header;
    header.width = int(bits.Get(12));
    header.height = int(bits.Get(12));
    bits.Get(4);  // pel aspect ratio
    header.rateCode = int(bits.Get(4));
    bits.Get(18 + 1 + 10 + 1);  // bit rate, marker, buffer size, constrained parameters
    bool intraMatrix = bits.Get(1);
    bool nonIntraMatrix = !intraMatrix && bits.Get(1);  // behind the intra matrix when one is loaded
    if (bits.Short()) return Fail("a sequence header is cut short");
    if (intraMatrix || nonIntraMatrix)
      return Fail("the stream loads its own quantiser matrices; only the default ones can be converted");
    // A width of 0 marks that no header has been accepted yet; the size check keeps an accepted
    // width from being 0.
    if (m_sequence.width == 0) {
      if (header.width < kSmallestSize || header.width > kLargestSize || header.height < kSmallestSize ||
          header.height > kLargestSize)
        return Fail(Format("a picture of %d x %d pixels: width and height must be 16..4096", header.width,
                           header.height));
      if (FrameRateOfCode(header.rateCode) == 0)
        return Fail(Format("picture rate code %d is not a frame rate", header.rateCode));
      m_sequence = header;
      m_out.Word(0);
      m_out.Word(0);
      m_out.Word(uint32_t(header.width));
      m_out.Word(uint32_t(header.height));
      m_out.Word(FrameRateOfCode(header.rateCode));
      return true;
    }
    if (header.width != m_sequence.width || header.height != m_sequence.height ||
        header.rateCode != m_sequence.rateCode)
      return Fail("a later sequence header changes the picture size or rate");
    return true;
  }

  bool PictureUnit(std::span<const uint8_t> payload) {
    BitSource bits(payload);
    bits.Get(10);  // temporal reference
    int type = int(bits.Get(3));
    bits.Get(16);  // buffer delay
    uint32_t fullPel = 0, fCode = 1;
    if (type == 2) {
      fullPel = bits.Get(1);
      fCode = bits.Get(3);
    }
    ++m_pictures;
    // Missing bits read as 0, so this comes before the type checks, which would otherwise report a
    // wrong type.
    if (bits.Short()) return Fail(Format("picture %d: its header is cut short", m_pictures));
    if (type == 3)
      return Fail(Format("picture %d is a B picture; only I and P pictures can be converted", m_pictures));
    if (type == 4)
      return Fail(Format("picture %d is a D picture; only I and P pictures can be converted", m_pictures));
    if (type != 1 && type != 2) return Fail(Format("picture %d has the coding type %d", m_pictures, type));
    if (fCode == 0) return Fail(Format("picture %d has the forward f_code 0", m_pictures));
    m_out.StartCode(kPictureStart);
    m_out.Put(uint32_t(type), 3);
    if (type == 2) {
      m_out.Put(fullPel, 1);
      m_out.Put(fCode, 3);
    }
    m_inPicture = true;
    m_slices = 0;
    return true;
  }

  // The slice header without its extra information, the macroblocks moved up by its extra bit.
  bool SliceUnit(uint8_t code, std::span<const uint8_t> payload) {
    if (!m_inPicture) return Fail("a slice outside a picture");
    ++m_slices;
    // Slice codes count macroblock rows from 1, so a second slice in row 1 arrives as count 2 with
    // code 1 and is refused.
    if (code != m_slices)
      return Fail(
          Format("picture %d: slice %d starts in macroblock row %d; every macroblock row needs its "
                 "own slice, in order",
                 m_pictures, m_slices, code));
    BitSource bits(payload);
    uint32_t quantizer = bits.Get(5);
    while (bits.Get(1)) bits.Get(8);  // extra information
    // Past the end Get gives 0, which ends the loop above on a truncated slice and leaves the
    // shortage to be caught here.
    if (bits.Short()) return Fail(Format("picture %d: slice %d is cut short", m_pictures, m_slices));
    m_out.StartCode(code);
    m_out.Put(quantizer, 5);
    // Without extra information the position is 6 while five bits were written, so the macroblocks
    // move up by one bit; each extra byte drops nine more.
    m_out.CopyBits(payload, bits.Position());
    return true;
  }

  // Does nothing when no picture is open, so callers need not ask first. Closing the picture also
  // makes a slice after a group or sequence header fail until the next picture starts.
  bool EndPicture() {
    if (!m_inPicture) return true;
    m_inPicture = false;
    // Rounded up: a height of 250 gives 265 / 16 = 16 rows.
    int rows = (m_sequence.height + 15) / 16;
    if (m_slices != rows)
      return Fail(
          Format("picture %d has %d slices for %d macroblock rows; every macroblock row needs its "
                 "own slice (encode with one slice per row)",
                 m_pictures, m_slices, rows));
    return true;
  }

  BitSink m_out;
  std::string m_error;
  SequenceHeader m_sequence = {0, 0, 0};
  int m_pictures = 0;
  bool m_inPicture = false;
  int m_slices = 0;
};

}  // namespace

// Rounds to the nearest 1/65536: code 3 gives 25 * 65536 = 1638400, and code 4, 30000 / 1001,
// gives 1964116.
uint32_t FrameRateOfCode(int code) {
  static constexpr uint32_t kRates[][2] = {{24000, 1001}, {24, 1}, {25, 1},       {30000, 1001},
                                           {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};
  if (code < 1 || code > 8) return 0;
  uint64_t numerator = kRates[code - 1][0], denominator = kRates[code - 1][1];
  return uint32_t(((numerator << 16) + denominator / 2) / denominator);
}

// The converter fills a local buffer, so a failure halfway cannot reach `movie`; success replaces
// its former content.
bool ConvertElementaryStream(std::span<const uint8_t> stream, std::vector<uint8_t>* movie,
                             std::string* error) {
  std::vector<uint8_t> bytes;
  Converter converter(&bytes);
  if (!converter.Run(stream)) {
    *error = converter.Error();
    return false;
  }
  *movie = std::move(bytes);
  return true;
}
