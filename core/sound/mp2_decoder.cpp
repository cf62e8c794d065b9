// Layer II decoding: headers, side information, samples and the synthesis filter bank.
#include "core/sound/mp2_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/sound/mp2_tables.h"
#include "core/stream.h"

namespace {

// The synthesis matrix cos((16 + i)(2k + 1) pi / 64) and the window as doubles.
struct CSynthesisTables {
  double matrix[64][32];
  double window[512];
  CSynthesisTables() {
    for (int i = 0; i < 64; ++i)
      for (int k = 0; k < 32; ++k) matrix[i][k] = std::cos((16 + i) * (2 * k + 1) * M_PI / 64.0);
    for (int i = 0; i < 512; ++i) window[i] = kMp2Window[i] / 65536.0;
  }
};

const CSynthesisTables& SynthesisTables() {
  static const CSynthesisTables tables;
  return tables;
}

int16_t ToPcm(double value) {
  const long scaled = std::lround(value * 32768.0);
  return static_cast<int16_t>(std::clamp<long>(scaled, -32768, 32767));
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
  double* v = m_v;
  for (int i = 0; i < 64; ++i) {
    double sum = 0;
    for (int k = 0; k < 32; ++k) sum += t.matrix[i][k] * subbands[k];
    v[(m_offset + i) & 1023] = sum;
  }
  for (int j = 0; j < 32; ++j) {
    double sum = 0;
    for (int i = 0; i < 8; ++i) {
      sum += t.window[64 * i + j] * v[(m_offset + 128 * i + j) & 1023];
      sum += t.window[64 * i + 32 + j] * v[(m_offset + 128 * i + 96 + j) & 1023];
    }
    out[j * stride] = ToPcm(sum);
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

bool CMp2Decoder::ReadByte(uint8_t* byte) {
  m_source->Read(byte, 1);
  return m_source->GetError() == 0;
}

// Bits beyond the frame's bytes read as 0: a damaged frame never reaches into the next one.
uint32_t CMp2Decoder::ReadBits(int n) {
  uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    if (m_bitsLeft == 0) {
      m_byte = 0;
      if (m_frameBytesLeft > 0 && ReadByte(&m_byte)) --m_frameBytesLeft;
      else m_frameBytesLeft = 0;
      m_bitsLeft = 8;
    }
    --m_bitsLeft;
    value = value << 1 | ((m_byte >> m_bitsLeft) & 1);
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
  uint8_t skipped;
  while (m_frameBytesLeft > 0 && ReadByte(&skipped)) --m_frameBytesLeft;
  m_frameBytesLeft = 0;
  m_bitsLeft = 0;
  uint8_t bytes[4];
  m_haveHeader = false;
  m_source->Read(bytes, 4);
  if (m_source->GetError() != 0) return 0;
  const uint32_t h = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  CMp2Header header;
  if (!ParseMp2Header(h, &header)) return 0;
  m_header = header;
  m_frameBytesLeft = static_cast<int32_t>(header.frameBytes) - 4;
  m_crc = 0xFFFF;
  if (header.crcPresent) {
    m_crcWord = static_cast<uint16_t>(ReadBits(16));
    m_crc = 0xFFFF;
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
  m_frameBytesLeft = 0;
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
