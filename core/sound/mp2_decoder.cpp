// Layer II decoding: headers, side information, samples and the synthesis filter bank.
#include "core/sound/mp2_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/sound/mp2_tables.h"
#include "core/stream.h"

namespace {

// The synthesis window as doubles, and the factors 1 / (2 cos((2k + 1) pi / 2n)) of the cosine
// transform's odd halves for n = 32, 16, 8, 4 and 2 (at n / 2 + k: 31 factors).
struct CSynthesisTables {
  double window[512];
  double oddFactor[32];
  CSynthesisTables() {
    for (int i = 0; i < 512; ++i) window[i] = kMp2Window[i] / 65536.0;
    oddFactor[0] = 0;
    for (int n = 2; n <= 32; n *= 2)
      for (int k = 0; k < n / 2; ++k) oddFactor[n / 2 + k] = 0.5 / std::cos((2 * k + 1) * M_PI / (2 * n));
  }
};

const CSynthesisTables& SynthesisTables() {
  static const CSynthesisTables tables;
  return tables;
}

// X[m] = sum over k of x[k] cos(m (2k + 1) pi / 2N), split into halves of N / 2 until one is
// left: the even outputs transform the sums x[k] + x[N-1-k], the odd ones are neighbouring pairs
// of the transform of the differences scaled by the odd factors.
template <int N>
void CosineTransform(const double* x, double* out, const double* oddFactor) {
  if constexpr (N == 1) {
    out[0] = x[0];
  } else {
    constexpr int kHalf = N / 2;
    double sums[kHalf], differences[kHalf], even[kHalf], odd[kHalf];
    for (int k = 0; k < kHalf; ++k) {
      sums[k] = x[k] + x[N - 1 - k];
      differences[k] = (x[k] - x[N - 1 - k]) * oddFactor[kHalf + k];
    }
    CosineTransform<kHalf>(sums, even, oddFactor);
    CosineTransform<kHalf>(differences, odd, oddFactor);
    for (int m = 0; m < kHalf - 1; ++m) {
      out[2 * m] = even[m];
      out[2 * m + 1] = odd[m] + odd[m + 1];
    }
    out[N - 2] = even[kHalf - 1];
    out[N - 1] = odd[kHalf - 1];
  }
}

// Two doubles worked at once; the halves never mix, so each is the scalar sum bit for bit.
typedef double CDoublePair __attribute__((vector_size(16)));
CDoublePair LoadPair(const double* p) {
  CDoublePair pair;
  memcpy(&pair, p, sizeof pair);
  return pair;
}

// Rounded half away from zero and clamped; NaN gives the lowest sample.
int16_t ToPcm(double value) {
  const double scaled = value * 32768.0;
  if (!(scaled > -32768.0)) return -32768;
  if (scaled >= 32767.0) return 32767;
  int whole = static_cast<int>(scaled);
  const double fraction = scaled - whole;
  if (fraction >= 0.5) ++whole;
  else if (fraction <= -0.5) --whole;
  return static_cast<int16_t>(whole);
}

int SubbandLimit(int bitRateIndex, int sampleRateIndex, int mode) {
  const int c = mode == 3 ? bitRateIndex : bitRateIndex == 4 ? 1 : bitRateIndex - 4;
  if (c == 1 || c == 2) return kMp2SampleRates[sampleRateIndex] == 32000 ? 12 : 8;
  if (kMp2SampleRates[sampleRateIndex] == 48000 || (c >= 3 && c <= 5)) return 27;
  return 30;
}

}  // namespace

void CMp2SynthesisFilter::Reset() {
  std::fill(m_v, m_v + 1024, 0.0);
  m_offset = 0;
}

// The standard's filter bank with V kept as a ring: slot n's 64 values start at m_offset.
void CMp2SynthesisFilter::Synthesize(const double* subbands, int16_t* out, int stride) {
  const CSynthesisTables& t = SynthesisTables();
  m_offset = (m_offset + 1024 - 64) & 1023;
  // The 64 values cos((16 + i)(2k + 1) pi / 64) x S[k] are the transform's outputs turned round:
  // X[16 + i] for i below 16, 0 at 16, -X[48 - i] up to 48, -X[i - 48] after. The offset is a
  // multiple of 64, so a slot never wraps round the ring.
  double x[32];
  CosineTransform<32>(subbands, x, t.oddFactor);
  double* v = m_v + m_offset;
  for (int i = 0; i < 16; ++i) v[i] = x[16 + i];
  v[16] = 0;
  for (int i = 17; i < 48; ++i) v[i] = -x[48 - i];
  for (int i = 48; i < 64; ++i) v[i] = -x[i - 48];
  // Window row r (its 32 values from 32r) weighs the 32 values of V that start 64r after the
  // slot, 32 further on for an odd row; each sum adds the rows in order, as the standard does.
  const double* rows[16];
  for (int row = 0; row < 16; ++row) rows[row] = m_v + ((m_offset + 64 * row + (row & 1 ? 32 : 0)) & 1023);
  for (int block = 0; block < 32; block += 8) {
    // Four pairs kept in registers.
    CDoublePair s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (int row = 0; row < 16; ++row) {
      const double* w = t.window + 32 * row + block;
      const double* values = rows[row] + block;
      s0 += LoadPair(w) * LoadPair(values);
      s1 += LoadPair(w + 2) * LoadPair(values + 2);
      s2 += LoadPair(w + 4) * LoadPair(values + 4);
      s3 += LoadPair(w + 6) * LoadPair(values + 6);
    }
    const CDoublePair sums[4] = {s0, s1, s2, s3};
    for (int k = 0; k < 4; ++k) {
      out[(block + 2 * k) * stride] = ToPcm(sums[k][0]);
      out[(block + 2 * k + 1) * stride] = ToPcm(sums[k][1]);
    }
  }
}

int ParseMp2Header(uint32_t h, CMp2Header* header) {
  if ((h >> 19) != 0x1FFF) return 0;            // sync and the MPEG-1 bit
  if (4 - ((h >> 17) & 3) != 2) return 0;       // Layer II
  const int bitRate = (h >> 12) & 15, sampleRate = (h >> 10) & 3, mode = (h >> 6) & 3;
  if (bitRate == 0 || bitRate == 15 || sampleRate == 3) return 0;
  const bool lowRate = bitRate == 1 || bitRate == 2 || bitRate == 3 || bitRate == 5;
  if ((lowRate && mode != 3) || (bitRate > 10 && mode == 3)) return 0;
  header->crcPresent = ((h >> 16) & 1) == 0;
  header->bitRateIndex = bitRate;
  header->sampleRateIndex = sampleRate;
  header->padding = (h >> 9) & 1;
  header->mode = mode;
  header->modeExtension = (h >> 4) & 3;
  header->subbandLimit = SubbandLimit(bitRate, sampleRate, mode);
  header->bound = mode == 1 ? std::min(4 * header->modeExtension + 4, header->subbandLimit)
                            : header->subbandLimit;
  const uint32_t frequency = kMp2SampleRates[sampleRate];
  // The padding byte only at 44,100 Hz.
  header->frameBytes = kMp2BitRates[bitRate] * 144 / frequency + (header->padding && frequency == 44100 ? 1 : 0);
  return 1;
}

uint32_t CMp2Decoder::SampleRate() const { return kMp2SampleRates[m_header.sampleRateIndex]; }

// Bits beyond the frame's bytes read as 0: a damaged frame never reaches into the next one.
uint32_t CMp2Decoder::ReadBits(int n) {
  uint32_t value = 0;
  while (n > 0) {
    if (m_bitsLeft == 0) {
      m_byte = m_bodyAt < m_bodyBytes ? m_body[m_bodyAt++] : 0;
      m_bitsLeft = 8;
    }
    const int take = std::min(n, m_bitsLeft);
    m_bitsLeft -= take;
    value = value << take | ((m_byte >> m_bitsLeft) & ((1u << take) - 1));
    n -= take;
  }
  return value;
}

// Bits that the CRC covers.
uint32_t CMp2Decoder::ReadCheckedBits(int n) {
  const uint32_t value = ReadBits(n);
  FeedCrc(value, n);
  return value;
}

// The CRC-16 of polynomial 0x8005, most significant bit first.
void CMp2Decoder::FeedCrc(uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i) {
    const bool top = ((m_crc >> 15) & 1) != ((value >> i) & 1);
    m_crc = static_cast<uint16_t>(m_crc << 1);
    if (top) m_crc ^= 0x8005;
  }
}

int CMp2Decoder::ReadHeader() {
  m_bodyBytes = m_bodyAt = 0;
  m_bitsLeft = 0;
  uint8_t bytes[4];
  m_haveHeader = false;
  m_source->Read(bytes, 4);
  if (m_source->GetError() != 0) return 0;
  const uint32_t h = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  CMp2Header header;
  if (!ParseMp2Header(h, &header)) return 0;
  m_header = header;
  // The frame's bytes after the header at once; a stream that ends early leaves fewer.
  const int32_t body = std::min<int32_t>(static_cast<int32_t>(header.frameBytes) - 4, sizeof m_body);
  m_source->ReadSome(m_body, body, &m_bodyBytes);
  m_crc = 0xFFFF;
  if (header.crcPresent) {
    m_crcWord = static_cast<uint16_t>(ReadBits(16));
    FeedCrc(h & 0xFFFF, 16);
  }
  m_haveHeader = true;
  return 1;
}

void CMp2Decoder::ReadSideInfo() {
  const CMp2AllocationRow* table = Mp2AllocationTable(m_header.subbandLimit);
  const int channels = IsSingleChannel() ? 1 : 2;
  const int limit = m_header.subbandLimit, bound = m_header.bound;
  for (int sb = 0; sb < limit; ++sb) {
    if (sb < bound) {
      for (int ch = 0; ch < channels; ++ch) m_allocation[ch][sb] = static_cast<uint8_t>(ReadCheckedBits(table[sb].bits));
    } else {
      m_allocation[0][sb] = m_allocation[1][sb] = static_cast<uint8_t>(ReadCheckedBits(table[sb].bits));
    }
  }
  for (int sb = 0; sb < limit; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      m_selection[ch][sb] = m_allocation[ch][sb] ? static_cast<uint8_t>(ReadCheckedBits(2)) : 0;
}

void CMp2Decoder::ReadScaleFactors() {
  const int channels = IsSingleChannel() ? 1 : 2;
  for (int sb = 0; sb < m_header.subbandLimit; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      double* f = m_scale[ch][sb];
      if (!m_allocation[ch][sb]) continue;
      const int first = static_cast<int>(ReadBits(6));
      switch (m_selection[ch][sb]) {
        case 0:
          f[0] = Mp2ScaleFactor(first);
          f[1] = Mp2ScaleFactor(static_cast<int>(ReadBits(6)));
          f[2] = Mp2ScaleFactor(static_cast<int>(ReadBits(6)));
          break;
        case 1:
          f[0] = f[1] = Mp2ScaleFactor(first);
          f[2] = Mp2ScaleFactor(static_cast<int>(ReadBits(6)));
          break;
        case 2:
          f[0] = f[1] = f[2] = Mp2ScaleFactor(first);
          break;
        default:
          f[0] = Mp2ScaleFactor(first);
          f[1] = f[2] = Mp2ScaleFactor(static_cast<int>(ReadBits(6)));
          break;
      }
    }
  }
}

// Three codes of one subband: grouped words are split (a word beyond the range is clamped to the
// largest valid word), each code becomes (2c - (L - 1)) / L.
void CMp2Decoder::ReadTriple(const CMp2QuantClass& q, double out[3]) {
  int32_t codes[3];
  if (q.grouped) {
    uint32_t word = std::min<uint32_t>(ReadBits(q.bits), static_cast<uint32_t>(q.levels * q.levels * q.levels - 1));
    for (int32_t& c : codes) {
      c = static_cast<int32_t>(word % q.levels);
      word /= q.levels;
    }
  } else {
    for (int32_t& c : codes) c = std::min<int32_t>(static_cast<int32_t>(ReadBits(q.bits)), q.levels - 1);
  }
  for (int i = 0; i < 3; ++i) out[i] = (2.0 * codes[i] - (q.levels - 1)) / q.levels;
}

void CMp2Decoder::ReadGranule(int part, double samples[2][3][32]) {
  const CMp2AllocationRow* table = Mp2AllocationTable(m_header.subbandLimit);
  const int channels = IsSingleChannel() ? 1 : 2;
  for (int ch = 0; ch < 2; ++ch)
    for (int s = 0; s < 3; ++s) std::fill(samples[ch][s], samples[ch][s] + 32, 0.0);
  for (int sb = 0; sb < m_header.subbandLimit; ++sb) {
    const int shared = sb >= m_header.bound ? 1 : channels;
    for (int ch = 0; ch < shared; ++ch) {
      const int allocation = m_allocation[ch][sb];
      if (!allocation) continue;
      double values[3];
      ReadTriple(kMp2QuantClasses[table[sb].classes[allocation]], values);
      for (int s = 0; s < 3; ++s) {
        samples[ch][s][sb] = values[s] * m_scale[ch][sb][part];
        if (shared == 1 && channels == 2) samples[1][s][sb] = values[s] * m_scale[1][sb][part];
      }
    }
  }
}

int CMp2Decoder::Open(CStream* source) {
  m_source = source;
  m_bodyBytes = m_bodyAt = 0;
  m_filters[0].Reset();
  m_filters[1].Reset();
  return ReadHeader();
}

int CMp2Decoder::DecodeFrame() {
  if (!m_haveHeader) return 0;
  blockBytes = 0;
  ReadSideInfo();
  const bool crcFailed = m_header.crcPresent && m_crc != m_crcWord;
  if (!crcFailed) {
    ReadScaleFactors();
    const bool single = IsSingleChannel();
    int16_t* pcm = reinterpret_cast<int16_t*>(block);
    double samples[2][3][32];
    for (int granule = 0; granule < 12; ++granule) {
      ReadGranule(granule / 4, samples);
      for (int s = 0; s < 3; ++s) {
        int16_t* slot = pcm + (granule * 3 + s) * 64;
        m_filters[0].Synthesize(samples[0][s], slot, 2);
        if (single) {
          for (int j = 0; j < 32; ++j) slot[2 * j + 1] = slot[2 * j];
        } else {
          m_filters[1].Synthesize(samples[1][s], slot + 1, 2);
        }
      }
    }
    blockBytes = 1152 * 4;
  }
  ReadHeader();
  return 1;
}
