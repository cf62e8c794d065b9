// Layer II decoding: headers, side information, samples and the synthesis filter bank.
#include "core/sound/mp2_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "core/sound/mp2_tables.h"
#include "core/stream.h"

namespace {

// One float rounding (2^-24) of a bound on the terms' magnitudes, in 16-bit steps: a float window
// sum nearer a half step than this is made again in double. The float sums stray further from the
// double ones only rarely (a bound sure of every sum, 17 roundings, would redo one sum in ten).
constexpr float kUnsureMargin = 32768.0f / 16777216.0f;

// The synthesis window as doubles and floats, each window row's largest magnitude, and the factors
// 1 / (2 cos((2k + 1) pi / 2n)) of the cosine transform's odd halves for n = 32, 16, 8, 4 and 2
// (at n / 2 + k: 31 factors).
struct CSynthesisTables {
  double window[512];
  alignas(16) float windowSteps[512];  // in float, times 32,768: sums come out in 16-bit steps
  alignas(16) float rowMax[16];
  double oddFactor[32];
  CSynthesisTables() {
    for (int i = 0; i < 512; ++i) {
      window[i] = kMp2Window[i] / 65536.0;
      windowSteps[i] = static_cast<float>(window[i] * 32768.0);
    }
    for (int row = 0; row < 16; ++row) {
      rowMax[row] = 0;
      for (int j = 0; j < 32; ++j) rowMax[row] = std::max(rowMax[row], static_cast<float>(std::fabs(window[32 * row + j])));
    }
    oddFactor[0] = 0;
    for (int n = 2; n <= 32; n *= 2)
      for (int k = 0; k < n / 2; ++k) oddFactor[n / 2 + k] = 0.5 / std::cos((2 * k + 1) * M_PI / (2 * n));
  }
};

const CSynthesisTables& SynthesisTables() {
  static const CSynthesisTables tables;
  return tables;
}

// Two doubles worked at once; the halves never mix, so each is the scalar result bit for bit.
typedef double CDoublePair __attribute__((vector_size(16)));

// X[m] = sum over k of x[k] cos(m (2k + 1) pi / 2N), split into halves of N / 2 until one is
// left: the even outputs transform the sums x[k] + x[N-1-k], the odd ones are neighbouring pairs
// of the transform of the differences scaled by the odd factors. Inlined whole: the calls and their
// arrays cost more than the sums.
template <int N, typename T>
[[gnu::always_inline]] inline void CosineTransform(const T* x, T* out, const double* oddFactor) {
  if constexpr (N == 1) {
    out[0] = x[0];
  } else {
    constexpr int kHalf = N / 2;
    T sums[kHalf], differences[kHalf], even[kHalf], odd[kHalf];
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

// The filter bank's cosine transform of two slots at once (two channels, or two slots of one).
void CosineTransformTwo(const double* a, const double* b, double* outA, double* outB) {
  CDoublePair in[32], out[32];
  for (int k = 0; k < 32; ++k) in[k] = CDoublePair{a[k], b[k]};
  CosineTransform<32>(in, out, SynthesisTables().oddFactor);
  for (int k = 0; k < 32; ++k) {
    outA[k] = out[k][0];
    outB[k] = out[k][1];
  }
}

// Two channels' 32 samples side by side, 64 values from out (16-byte aligned).
void Interleave(const int16_t* left, const int16_t* right, int16_t* out) {
  for (int i = 0; i < 32; i += 8) {
    const __m128i l = _mm_load_si128(reinterpret_cast<const __m128i*>(left + i));
    const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(right + i));
    _mm_store_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(l, r));
    _mm_store_si128(reinterpret_cast<__m128i*>(out + 2 * i + 8), _mm_unpackhi_epi16(l, r));
  }
}

}  // namespace

void CMp2SynthesisFilter::Reset() {
  std::fill(&m_x[0][0], &m_x[0][0] + 16 * 32, 0.0);
  std::fill(m_vFloat, m_vFloat + 1024, 0.0f);
  std::fill(m_slotMax, m_slotMax + 32, 0.0f);
  m_offset = 0;
}

void CMp2SynthesisFilter::Synthesize(const double* subbands, int16_t* out, int stride) {
  double transformed[32];
  CosineTransform<32>(subbands, transformed, SynthesisTables().oddFactor);
  alignas(16) int16_t pcm[32];
  Window(transformed, pcm);
  for (int j = 0; j < 32; ++j) out[j * stride] = pcm[j];
}

// The double V value at ring position p, from the slot's transform outputs (see Window).
double CMp2SynthesisFilter::DoubleV(int p) const {
  const double* x = m_x[p / 64];
  const int i = p & 63;
  return i < 16 ? x[16 + i] : i == 16 ? 0.0 : i < 48 ? -x[48 - i] : -x[i - 48];
}

// The standard's filter bank with V kept as a ring: slot n's 64 values start at m_offset.
void CMp2SynthesisFilter::Window(const double* x, int16_t* pcm) {
  const CSynthesisTables& t = SynthesisTables();
  m_offset = (m_offset + 1024 - 64) & 1023;
  // The 64 values cos((16 + i)(2k + 1) pi / 64) x S[k] are the transform's outputs turned round:
  // X[16 + i] for i below 16, 0 at 16, -X[48 - i] up to 48, -X[i - 48] after. The offset is a
  // multiple of 64, so a slot never wraps round the ring.
  const int slot = m_offset / 64;
  const __m128 signBit = _mm_set1_ps(-0.0f);
  alignas(16) float y[36];
  __m128 largest = _mm_setzero_ps();
  float* v = m_vFloat + m_offset;
  for (int i = 0; i < 32; i += 4) {
    const __m128d low = _mm_loadu_pd(x + i), high = _mm_loadu_pd(x + i + 2);
    _mm_store_pd(m_x[slot] + i, low);
    _mm_store_pd(m_x[slot] + i + 2, high);
    const __m128 values = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    _mm_store_ps(y + i, values);
    if (i < 16) _mm_store_ps(v + 48 + i, _mm_xor_ps(signBit, values));
    else _mm_store_ps(v + i - 16, values);
    largest = _mm_max_ps(largest, _mm_andnot_ps(signBit, values));
  }
  _mm_store_ps(y + 32, _mm_setzero_ps());
  // V[16 + i] = -X[32 - i], X[32] being the 0 at 16.
  for (int i = 0; i < 32; i += 4) {
    const __m128 ahead = _mm_loadu_ps(y + 29 - i);
    _mm_store_ps(v + 16 + i, _mm_xor_ps(signBit, _mm_shuffle_ps(ahead, ahead, _MM_SHUFFLE(0, 1, 2, 3))));
  }
  largest = _mm_max_ps(largest, _mm_movehl_ps(largest, largest));
  largest = _mm_max_ss(largest, _mm_shuffle_ps(largest, largest, 1));
  m_slotMax[slot] = m_slotMax[slot + 16] = _mm_cvtss_f32(largest);
  __m128 terms = _mm_setzero_ps();
  for (int i = 0; i < 16; i += 4)
    terms = _mm_add_ps(terms, _mm_mul_ps(_mm_load_ps(t.rowMax + i), _mm_loadu_ps(m_slotMax + slot + i)));
  terms = _mm_add_ps(terms, _mm_movehl_ps(terms, terms));
  const float bound = _mm_cvtss_f32(_mm_add_ss(terms, _mm_shuffle_ps(terms, terms, 1)));
  // Window row r (its 32 values from 32r) weighs the 32 values of V that start 64r after the
  // slot, 32 further on for an odd row. The sums in float, four at a time, in 16-bit steps; one
  // that lands too near a half step for its rounding to be trusted is made again in double.
  const __m128 nearHalf = _mm_set1_ps(0.5f - bound * kUnsureMargin);
  int rows[16];
  for (int row = 0; row < 16; ++row) rows[row] = (m_offset + 64 * row + (row & 1 ? 32 : 0)) & 1023;
  unsigned unsure = 0;
  for (int half = 0; half < 32; half += 16) {
    __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    for (int row = 0; row < 16; ++row) {
      const float* w = t.windowSteps + 32 * row + half;
      const float* values = m_vFloat + rows[row] + half;
      s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_load_ps(w), _mm_load_ps(values)));
      s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_load_ps(w + 4), _mm_load_ps(values + 4)));
      s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_load_ps(w + 8), _mm_load_ps(values + 8)));
      s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_load_ps(w + 12), _mm_load_ps(values + 12)));
    }
    const __m128 sums[4] = {s0, s1, s2, s3};
    __m128i whole[4];
    for (int k = 0; k < 4; ++k) {
      whole[k] = _mm_cvtps_epi32(sums[k]);
      const __m128 distance = _mm_andnot_ps(signBit, _mm_sub_ps(sums[k], _mm_cvtepi32_ps(whole[k])));
      unsure |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(distance, nearHalf))) << (half + 4 * k);
    }
    // Packing saturates to 16 bits, the clamp (|S| < 2 keeps the sums far inside 32 bits).
    _mm_store_si128(reinterpret_cast<__m128i*>(pcm + half), _mm_packs_epi32(whole[0], whole[1]));
    _mm_store_si128(reinterpret_cast<__m128i*>(pcm + half + 8), _mm_packs_epi32(whole[2], whole[3]));
  }
  // In double each sum adds the rows in order, as the standard does.
  for (; unsure; unsure &= unsure - 1) {
    const int j = __builtin_ctz(unsure);
    double sum = 0;
    for (int row = 0; row < 16; ++row) sum += t.window[32 * row + j] * DoubleV(rows[row] + j);
    pcm[j] = ToPcm(sum);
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

// Up to 16 bits from the bit position; the 4 bytes after the frame's are 0 and bits beyond the
// frame read as 0: a damaged frame never reaches into the next one.
inline uint32_t ReadBitsAt(const uint8_t* body, int32_t bodyBytes, int32_t& bitAt, int n) {
  const int32_t at = bitAt >> 3;
  uint32_t value = 0;
  if (at < bodyBytes) {
    uint32_t word;
    memcpy(&word, body + at, 4);
    value = (__builtin_bswap32(word) << (bitAt & 7)) >> (32 - n);
  }
  bitAt += n;
  return value;
}

uint32_t CMp2Decoder::ReadBits(int n) { return ReadBitsAt(m_body, m_bodyBytes, m_bitAt, n); }

// Bits that the CRC covers.
uint32_t CMp2Decoder::ReadCheckedBits(int n) {
  const uint32_t value = ReadBits(n);
  if (m_header.crcPresent) FeedCrc(value, n);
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
  m_bodyBytes = m_bitAt = 0;
  uint8_t bytes[4];
  m_haveHeader = false;
  m_source->Read(bytes, 4);
  if (m_source->GetError() != 0) return 0;
  const uint32_t h = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  CMp2Header header;
  if (!ParseMp2Header(h, &header)) return 0;
  m_header = header;
  // The frame's bytes after the header at once; a stream that ends early leaves fewer.
  const int32_t body = std::min<int32_t>(static_cast<int32_t>(header.frameBytes) - 4, kMaxBodyBytes);
  m_source->ReadSome(m_body, body, &m_bodyBytes);
  memset(m_body + m_bodyBytes, 0, 4);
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

namespace {

// The three codes of every grouped word, as 2c - (L - 1), for 3, 5 and 9 levels.
struct CGroupedCodes {
  int8_t three[27][3], five[125][3], nine[729][3];
  CGroupedCodes() {
    Fill(three, 3);
    Fill(five, 5);
    Fill(nine, 9);
  }
  template <int kWords>
  static void Fill(int8_t (&codes)[kWords][3], int levels) {
    for (int word = 0; word < kWords; ++word)
      for (int i = 0, rest = word; i < 3; ++i, rest /= levels) codes[word][i] = static_cast<int8_t>(2 * (rest % levels) - (levels - 1));
  }
  const int8_t* Words(int levels) const { return levels == 3 ? three[0] : levels == 5 ? five[0] : nine[0]; }
};

const CGroupedCodes& GroupedCodes() {
  static const CGroupedCodes codes;
  return codes;
}

// The scale factors divided by each class's levels.
struct CScaleFactorsByLevels {
  double byClass[17][64];
  CScaleFactorsByLevels() {
    for (int c = 0; c < 17; ++c)
      for (int i = 0; i < 64; ++i) byClass[c][i] = Mp2ScaleFactor(i) / kMp2QuantClasses[c].levels;
  }
};

const CScaleFactorsByLevels& ScaleFactorsByLevels() {
  static const CScaleFactorsByLevels factors;
  return factors;
}

}  // namespace

// The three scale factors of each coded subband, kept divided by the class's levels: a code c
// becomes (2c - (L - 1)) x factor / L.
void CMp2Decoder::ReadScaleFactors() {
  const CMp2AllocationRow* table = Mp2AllocationTable(m_header.subbandLimit);
  const int channels = IsSingleChannel() ? 1 : 2;
  for (int sb = 0; sb < m_header.subbandLimit; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      if (!m_allocation[ch][sb]) continue;
      int index[3];
      index[0] = static_cast<int>(ReadBits(6));
      switch (m_selection[ch][sb]) {
        case 0:
          index[1] = static_cast<int>(ReadBits(6));
          index[2] = static_cast<int>(ReadBits(6));
          break;
        case 1:
          index[1] = index[0];
          index[2] = static_cast<int>(ReadBits(6));
          break;
        case 2:
          index[1] = index[2] = index[0];
          break;
        default:
          index[1] = index[2] = static_cast<int>(ReadBits(6));
          break;
      }
      const double* factors = ScaleFactorsByLevels().byClass[table[sb].classes[m_allocation[ch][sb]]];
      for (int part = 0; part < 3; ++part) m_scale[ch][sb][part] = factors[index[part]];
    }
  }
}

// The subbands that carry codes, in the order the granules hold them; the others are silent for
// the whole frame (the subband limit may change from frame to frame).
void CMp2Decoder::ListCodedSubbands() {
  const CMp2AllocationRow* table = Mp2AllocationTable(m_header.subbandLimit);
  const int channels = IsSingleChannel() ? 1 : 2;
  m_codedCount = 0;
  for (int sb = 0; sb < 32; ++sb) {
    const bool shared = sb >= m_header.bound;
    for (int ch = 0; ch < channels; ++ch) {
      const int allocation = sb < m_header.subbandLimit ? m_allocation[shared ? 0 : ch][sb] : 0;
      if (!allocation) {
        if (!m_silent[ch][sb])
          for (int slot = 0; slot < 36; ++slot) m_samples[ch][slot][sb] = 0.0;
        m_silent[ch][sb] = 1;
        continue;
      }
      m_silent[ch][sb] = 0;
      if (ch == 0 || !shared) {
        const CMp2QuantClass& q = kMp2QuantClasses[table[sb].classes[allocation]];
        CCodedSubband& coded = m_coded[m_codedCount++];
        coded.groups = q.grouped ? GroupedCodes().Words(q.levels) : nullptr;
        coded.largest = static_cast<uint32_t>(q.grouped ? q.levels * q.levels * q.levels - 1 : q.levels - 1);
        coded.bits = static_cast<uint8_t>(q.bits);
        coded.bothChannels = static_cast<uint8_t>(shared && channels == 2);
        coded.samples = &m_samples[ch][0][sb];
        coded.scale = m_scale[ch][sb];
      }
    }
  }
}


// Granule g's three slots (3g to 3g + 2) of every coded subband. Each code c becomes 2c - (L - 1):
// grouped words are split (a word beyond the range is clamped to the largest valid word), single
// codes beyond the range are clamped to the largest.
void CMp2Decoder::ReadGranule(int granule) {
  const int part = granule / 4;
  int32_t bitAt = m_bitAt;
  for (int i = 0; i < m_codedCount; ++i) {
    const CCodedSubband& coded = m_coded[i];
    int32_t codes[3];
    if (coded.groups) {
      const uint32_t word = std::min(ReadBitsAt(m_body, m_bodyBytes, bitAt, coded.bits), coded.largest);
      for (int s = 0; s < 3; ++s) codes[s] = coded.groups[3 * word + s];
    } else {
      for (int s = 0; s < 3; ++s)
        codes[s] = 2 * static_cast<int32_t>(std::min(ReadBitsAt(m_body, m_bodyBytes, bitAt, coded.bits), coded.largest)) -
                   static_cast<int32_t>(coded.largest);
    }
    // Three slots of 32 samples from the granule's first.
    double* out = coded.samples + 96 * granule;
    const double factor = coded.scale[part];
    for (int s = 0; s < 3; ++s) out[32 * s] = codes[s] * factor;
    if (coded.bothChannels) {
      const double other = coded.scale[kScaleChannelStep + part];
      for (int s = 0; s < 3; ++s) out[kSampleChannelStep + 32 * s] = codes[s] * other;
    }
  }
  m_bitAt = bitAt;
}

int CMp2Decoder::Open(CStream* source) {
  m_source = source;
  m_bodyBytes = m_bitAt = 0;
  m_filters[0].Reset();
  m_filters[1].Reset();
  return ReadHeader();
}

// The frame's 36 slots through the filter banks, the cosine transforms two at a time: left and
// right, or neighbouring slots of a single channel.
void CMp2Decoder::Synthesize() {
  int16_t* pcm = reinterpret_cast<int16_t*>(block);
  double first[32], second[32];
  alignas(16) int16_t left[2][32], right[32];
  if (IsSingleChannel()) {
    for (int slot = 0; slot < 36; slot += 2) {
      CosineTransformTwo(m_samples[0][slot], m_samples[0][slot + 1], first, second);
      m_filters[0].Window(first, left[0]);
      m_filters[0].Window(second, left[1]);
      Interleave(left[0], left[0], pcm + slot * 64);
      Interleave(left[1], left[1], pcm + slot * 64 + 64);
    }
    return;
  }
  for (int slot = 0; slot < 36; ++slot) {
    CosineTransformTwo(m_samples[0][slot], m_samples[1][slot], first, second);
    m_filters[0].Window(first, left[0]);
    m_filters[1].Window(second, right);
    Interleave(left[0], right, pcm + slot * 64);
  }
}

int CMp2Decoder::DecodeFrame() {
  if (!m_haveHeader) return 0;
  blockBytes = 0;
  ReadSideInfo();
  const bool crcFailed = m_header.crcPresent && m_crc != m_crcWord;
  if (!crcFailed) {
    ReadScaleFactors();
    ListCodedSubbands();
    for (int granule = 0; granule < 12; ++granule) ReadGranule(granule);
    Synthesize();
    blockBytes = 1152 * 4;
  }
  ReadHeader();
  return 1;
}
