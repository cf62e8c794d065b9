// CMpegVideoDecoder: the picture, slice, macroblock and block layers and the reconstruction.
#include "media/mpeg_video_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/refused_file.h"
#include "core/stream.h"
#include "media/mpeg_idct.h"
#include "media/mpeg_prediction.h"
#include "media/mpeg_video_codes.h"

namespace {

constexpr int kPictureI = 1;
constexpr int kPictureP = 2;
// Start codes are compared as whole 32-bit words, with the 00 00 01 prefix included.
constexpr uint32_t kPictureStart = 0x100;
constexpr uint32_t kFirstSliceStart = 0x101;
constexpr uint32_t kLastSliceStart = 0x1AF;
constexpr uint32_t kSequenceEnd = 0x1B7;

// Scan position -> the transposed position (column * 8 + row) the inverse DCT reads.
constexpr std::array<uint8_t, 64> MakeTransposedScan() {
  // Scan position 1 is row 0, column 1, natural index 1, and maps to 8; scan position 2 is natural
  // index 8 and maps to 1.
  std::array<uint8_t, 64> scan{};
  for (int i = 0; i < 64; ++i) scan[i] = uint8_t((kZigZag[i] % 8) * 8 + kZigZag[i] / 8);
  return scan;
}
constexpr std::array<uint8_t, 64> kTransposedScan = MakeTransposedScan();

int16_t Saturate16(int64_t value) { return int16_t(std::clamp<int64_t>(value, -32768, 32767)); }

// The size is rounded up because aligned_alloc wants a multiple of the alignment: 33 becomes 64,
// and 0 still gets 32 bytes. Zero filling gives a predicted first picture defined reference
// samples. The caller releases the plane with std::free.
uint8_t* AllocatePlane(size_t size) {
  size_t rounded = std::max<size_t>((size + 31) & ~size_t{31}, 32);
  auto* plane = static_cast<uint8_t*>(std::aligned_alloc(32, rounded));
  if (plane) std::memset(plane, 0, rounded);
  return plane;
}

// An intra block replaces the target, with 128 added to bring signed samples into byte range. Any
// other block is added to what the target holds, so the prediction must have been written there
// first.
void AddBlock(const int16_t* block, bool intra, uint8_t* target, int width) {
  for (int r = 0; r < 8; ++r, target += width, block += 8) {
    for (int c = 0; c < 8; ++c) {
      target[c] = intra ? uint8_t(std::clamp<int>(block[c], -128, 127) + 128)
                        : uint8_t(std::clamp(target[c] + block[c], 0, 255));
    }
  }
}

}  // namespace

// Only the frames are released here; closing and deleting the stream is left to Close.
CMpegVideoDecoder::~CMpegVideoDecoder() { FreeFrames(); }

// Old frames are dropped because the new movie may have another size; the first DecodePicture
// allocates new ones. The sizes are stored unchecked here and tested there, so a return of 1 does
// not mean that the movie can be decoded.
int CMpegVideoDecoder::Open(CStream* stream, const char* name) {
  if (!stream) return 0;
  FreeFrames();
  m_stream = stream;
  m_name = name ? name : "";
  m_quantizerScale = 0;
  m_bits.Reset(stream);
  m_fault = false;
  m_pictureCodingType = 0;
  m_fullPelForward = false;
  m_forwardFCode = 0;
  m_bits.GetWord();
  m_bits.GetWord();
  m_pictureWidth = int32_t(m_bits.GetWord());
  m_pictureHeight = int32_t(m_bits.GetWord());
  m_frameRate = int32_t(m_bits.GetWord());
  // The weights are transposed so that DecodeBlock can use one index from kTransposedScan for both
  // weight and coefficient. The flat non-intra table needs no such step.
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      m_intraWeights[column * 8 + row] = kDefaultIntraWeights[row * 8 + column];
  std::fill(std::begin(m_nonIntraWeights), std::end(m_nonIntraWeights), 16);
  return 1;
}

void CMpegVideoDecoder::Close() {
  FreeFrames();
  if (m_stream) {
    m_stream->Close();
    delete m_stream;
    m_stream = nullptr;
  }
  // Detaches the reader so that it does not keep a pointer to the deleted stream.
  m_bits.Reset(nullptr);
}

// Planes cover whole macroblocks: a width of 350 gives 22 macroblocks and 352 luma samples. If one
// allocation fails, FreeFrames releases those already made; the rest are null, which std::free
// accepts.
bool CMpegVideoDecoder::AllocateFrames() {
  m_macroblockWidth = (m_pictureWidth + 15) / 16;
  m_macroblockHeight = (m_pictureHeight + 15) / 16;
  m_lumaWidth = 16 * m_macroblockWidth;
  m_lumaHeight = 16 * m_macroblockHeight;
  m_chromaWidth = m_lumaWidth / 2;
  m_chromaHeight = m_lumaHeight / 2;
  for (int i = 0; i < 3; ++i) {
    size_t size = i == 0 ? size_t(m_lumaWidth) * m_lumaHeight : size_t(m_chromaWidth) * m_chromaHeight;
    m_current[i] = AllocatePlane(size);
    m_reference[i] = AllocatePlane(size);
    if (!m_current[i] || !m_reference[i]) {
      FreeFrames();
      return false;
    }
  }
  m_allocated = true;
  return true;
}

void CMpegVideoDecoder::FreeFrames() {
  for (int i = 0; i < 3; ++i) {
    std::free(m_current[i]);
    std::free(m_reference[i]);
    m_current[i] = m_reference[i] = nullptr;
  }
  m_allocated = false;
}

int CMpegVideoDecoder::ReadPictureHeader() {
  if (!m_stream) return 0;
  for (;;) {
    m_bits.SkipToStartCode();
    uint32_t code = m_bits.GetWord();
    if (code == kSequenceEnd) return 0;
    // Other start codes, such as those of slices left unread, are passed over until a picture or
    // the sequence end turns up.
    if (code != kPictureStart) continue;
    m_pictureCodingType = int(m_bits.Get(3));
    if (m_pictureCodingType == kPictureP) {
      m_fullPelForward = m_bits.Get(1);
      m_forwardFCode = int(m_bits.Get(3));
    }
    return 1;
  }
}

int CMpegVideoDecoder::DecodePicture() {
  if (!m_stream) return 0;
  // Read as unsigned, so negative sizes are refused too.
  if (uint32_t(m_pictureWidth) > kLargestSize || uint32_t(m_pictureHeight) > kLargestSize) {
    if (!m_name.IsEmpty())
      ReportRefusedFilef(m_name.c_str(), "its picture size %d x %d is negative or above %d", m_pictureWidth,
                         m_pictureHeight, kLargestSize);
    return 0;
  }
  // This comes before the swap, so at the sequence end the last decoded picture stays current.
  if (!ReadPictureHeader()) return 0;
  if (!m_allocated && !AllocateFrames()) return 0;
  // The picture just shown becomes the reference, and the new one is written over the older
  // buffer. Macroblocks that no slice reaches therefore keep the samples of that older picture.
  for (int i = 0; i < 3; ++i) std::swap(m_current[i], m_reference[i]);
  for (int row = 0; row < m_macroblockHeight; ++row) {
    m_bits.SkipToStartCode();
    // The code is only peeked at: DecodeSlice consumes a slice code itself, and any other code
    // stays for the next ReadPictureHeader.
    uint32_t code = m_bits.Peek(32);
    if (code < kFirstSliceStart || code > kLastSliceStart) break;  // no more slices
    DecodeSlice(row);
  }
  return 1;
}

void CMpegVideoDecoder::ResetDcPredictors() { m_dcPredictor[0] = m_dcPredictor[1] = m_dcPredictor[2] = 0; }

void CMpegVideoDecoder::DecodeSlice(int row) {
  m_bits.GetWord();
  m_quantizerScale = int(m_bits.Get(5));
  m_fault = false;
  // Predictors and vector start from 0 in each slice, so a fault in one slice does not spread
  // through them into the next.
  ResetDcPredictors();
  m_forwardX = m_forwardY = 0;
  int increment = ReadAddressIncrement(m_bits);
  if (increment == 0) {
    m_fault = true;
    return;
  }
  const int total = m_macroblockWidth * m_macroblockHeight;
  // The first increment places the slice's first macroblock; later ones skip macroblocks.
  int address = row * m_macroblockWidth + increment - 1;
  // Counts the macroblocks up to and including the next coded one. An increment of 3 skips two and
  // decodes the third; the first macroblock of a slice is always a coded one.
  int pending = 1;
  while (address < total) {
    if (pending == 0) {
      // A start code begins with 23 zero bits, so seeing them ends the slice. A fault is tested
      // only here, after the macroblock that raised it has been reconstructed.
      if (m_bits.Peek(23) == 0 || m_fault) break;
      pending = ReadAddressIncrement(m_bits);
      if (pending == 0) {
        m_fault = true;
        break;
      }
    }
    if (pending == 1) {
      DecodeMacroblock();
    } else {
      SkipMacroblock();
    }
    // Must run before the next macroblock, since the blocks, flags and vector are held for one
    // macroblock only.
    Reconstruct(address);
    ++address;
    --pending;
  }
}

int CMpegVideoDecoder::ReadMacroblockType() {
  switch (m_pictureCodingType) {
    case kPictureI:
      if (m_bits.Get(1)) return kMacroblockIntra;
      // The code without a new quantiser scale is the single bit 1; otherwise a second bit is
      // consumed without a test.
      m_bits.Skip(1);
      return kMacroblockIntra | kMacroblockQuant;
    case kPictureP: {
      int type = ReadMacroblockTypeP(m_bits);
      if (type >= 0) return type;
      m_fault = true;
      return 0;
    }
    // No flags and no fault: the macroblock reads nothing more, and Reconstruct leaves its samples
    // alone.
    default: std::fputs("GetMacroblockType(): unrecognized picture coding type\n", stdout); return 0;
  }
}

void CMpegVideoDecoder::DecodeMacroblock() {
  int type = ReadMacroblockType();
  m_macroblockType = type;
  // The fields must be read in stream order: scale, vector, pattern, blocks. The new scale also
  // holds for the following macroblocks of the slice.
  if (type & kMacroblockQuant) m_quantizerScale = int(m_bits.Get(5));
  if (type & kMacroblockForward) {
    DecodeMotionVector(&m_forwardX);
    if (!m_fault) DecodeMotionVector(&m_forwardY);
  }
  int pattern = type & kMacroblockIntra ? 63 : 0;
  if ((type & kMacroblockPattern) && !m_fault) {
    pattern = ReadCodedBlockPattern(m_bits);
    if (pattern < 0) {
      m_fault = true;
      pattern = 0;
    }
  }
  // After a fault the macroblock reads no further, so the next start code is not eaten.
  for (int i = 0; i < 6; ++i) {
    // Bit 32 stands for block 0 and bit 1 for block 5, so pattern 60 codes the four luma blocks
    // and no chroma. A block that faults midway stays marked, and its coefficients read so far are
    // used.
    m_blockCoded[i] = (pattern & (32 >> i)) && !m_fault;
    if (m_blockCoded[i]) DecodeBlock(i);
  }
  if (!(type & kMacroblockIntra)) ResetDcPredictors();
  // Reconstruct predicts with this vector, and the next macroblock's vector is coded relative to
  // it, so both need the 0.
  if ((type & kMacroblockIntra) || (m_pictureCodingType == kPictureP && !(type & kMacroblockForward)))
    m_forwardX = m_forwardY = 0;
}

// A skipped macroblock has no coefficients; in a P picture it is predicted with the vector 0.
void CMpegVideoDecoder::SkipMacroblock() {
  m_macroblockType = 0;
  std::fill(std::begin(m_blockCoded), std::end(m_blockCoded), false);
  ResetDcPredictors();
  if (m_pictureCodingType == kPictureP) m_forwardX = m_forwardY = 0;
}

void CMpegVideoDecoder::DecodeMotionVector(int* predictor) {
  int code = 0;
  if (!ReadMotionCode(m_bits, &code)) {
    m_fault = true;
    return;
  }
  // f_code 0 is not allowed; taken as 1 it keeps the shifts defined.
  int shift = std::max(m_forwardFCode, 1) - 1;
  // Code 0 means no change and carries no residual bits.
  int residual = shift > 0 && code != 0 ? int(m_bits.Get(shift)) : 0;
  // The predictor is kept in half pixels, so a full-pel vector is halved for the sum and doubled
  // again when stored.
  int value = m_fullPelForward ? *predictor / 2 : *predictor;
  if (code > 0) {
    value += ((code - 1) << shift) + residual + 1;
    // Vectors wrap around instead of growing. With shift 0 the range is -16 to 15: predictor 15
    // and code 3 give 18, which becomes -14.
    if (value >= (16 << shift)) value -= 32 << shift;
  } else if (code < 0) {
    value -= ((-code - 1) << shift) + residual + 1;
    if (value < -(16 << shift)) value += 32 << shift;
  }
  *predictor = m_fullPelForward ? value * 2 : value;
}

void CMpegVideoDecoder::DecodeBlock(int index) {
  int16_t* block = m_blocks[index];
  // Only coefficients present in the stream are written, and the last InverseDct left its output
  // here, so the block must be cleared.
  std::fill(block, block + 64, int16_t{0});
  const bool intra = m_macroblockType & kMacroblockIntra;
  int position = -1;  // in scan order
  if (intra) {
    int size = ReadDcSize(m_bits, index < 4);
    if (size < 0) {
      m_fault = true;
      return;
    }
    int differential = 0;
    if (size > 0) {
      int bits = int(m_bits.Get(size));
      // A leading 0 bit marks a negative difference. For size 3, bits 101 give 5, and bits 010
      // give 2 - 7 = -5.
      differential = bits & (1 << (size - 1)) ? bits : bits - ((1 << size) - 1);
    }
    // The four luma blocks share predictor 0; blocks 4 and 5 use 1 and 2.
    int& predictor = m_dcPredictor[index < 4 ? 0 : index - 3];
    predictor += differential;
    // A long slice can carry the predictor past what the product holds in 32 bits.
    block[0] = Saturate16(int64_t{predictor} * 8 * 16);
    // Position 0 is taken by the DC value, so a run of 0 lands on 1. A non-intra block starts at
    // -1, and its first run of 0 lands on 0.
    position = 0;
  }
  for (bool first = !intra;; first = false) {
    int run = 0, level = 0;
    CoefficientCode code = ReadCoefficient(m_bits, first, &run, &level);
    if (code == CoefficientCode::kEndOfBlock) return;
    if (code == CoefficientCode::kInvalid) {
      m_fault = true;
      return;
    }
    position += run + 1;
    if (position > 63) {  // it would land outside the block
      m_fault = true;
      return;
    }
    int at = kTransposedScan[position];
    int magnitude = level < 0 ? -level : level;
    // Works on the magnitude so that both signs round alike. Level 2, weight 16 and scale 8 give
    // 256 >> 3 = 32 for intra and 5 * 128 >> 4 = 40 otherwise.
    int value = intra ? (magnitude * m_intraWeights[at] * m_quantizerScale) >> 3
                      : ((2 * magnitude + 1) * m_nonIntraWeights[at] * m_quantizerScale) >> 4;
    // Makes even values odd, moving them towards 0: 32 becomes 31, and 31 stays. Zero is left out
    // because it would turn into -1.
    if (value != 0) value = (value - 1) | 1;
    // Coefficients carry the same factor 16 as the DC value; 2048 * 16 no longer fits 16 bits and
    // is held at 32767.
    block[at] = Saturate16(level < 0 ? -value * 16 : value * 16);
  }
}

void CMpegVideoDecoder::Reconstruct(int address) {
  const int x = address % m_macroblockWidth * 16;
  const int y = address / m_macroblockWidth * 16;
  const bool intra = m_macroblockType & kMacroblockIntra;
  // The prediction has to be in place before the blocks are added. A P macroblock without the
  // forward flag is predicted too, with the vector already set to 0.
  if (!intra && ((m_macroblockType & kMacroblockForward) || m_pictureCodingType == kPictureP)) {
    PredictBlock(m_reference[0], m_lumaWidth, m_lumaHeight, x, y, m_forwardX, m_forwardY, 16,
                 m_current[0] + y * m_lumaWidth + x);
    const int cx = x / 2, cy = y / 2;
    for (int plane = 1; plane < 3; ++plane) {
      // The halved vector truncates towards 0, so -3 becomes -1.
      PredictBlock(m_reference[plane], m_chromaWidth, m_chromaHeight, cx, cy, m_forwardX / 2, m_forwardY / 2,
                   8, m_current[plane] + cy * m_chromaWidth + cx);
    }
  }
  // An intra block without coefficients must still be written, or samples of an older picture
  // would show; zeros come out as 128.
  static const int16_t kZeroBlock[64] = {};
  for (int i = 0; i < 6; ++i) {
    if (!m_blockCoded[i] && !intra) continue;  // adds nothing
    const int16_t* block = kZeroBlock;
    if (m_blockCoded[i]) {
      // The transform replaces the coefficients with samples in place, so it may run only once per
      // decoded block.
      InverseDct(m_blocks[i]);
      block = m_blocks[i];
    }
    if (i < 4) {
      // Luma blocks go left to right, then down: block 3 lies at x + 8, y + 8.
      int bx = x + (i & 1) * 8, by = y + (i >> 1) * 8;
      AddBlock(block, intra, m_current[0] + by * m_lumaWidth + bx, m_lumaWidth);
    } else {
      AddBlock(block, intra, m_current[i - 3] + (y / 2) * m_chromaWidth + x / 2, m_chromaWidth);
    }
  }
}
