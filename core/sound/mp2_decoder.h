// The MPEG-1 Audio Layer II decoder: frame headers, the bit reader counting down a frame's
// bytes, the CRC, dequantization and the synthesis filter bank, one frame into a PCM block.
#pragma once

#include <cstdint>

class CStream;
struct CMp2QuantClass;

// One channel's synthesis filter: the V vector of the last 16 time slots.
class CMp2SynthesisFilter {
 public:
  void Reset();
  // 32 subband samples in, 32 PCM samples (scaled to 16 bits, rounded, clamped) out.
  void Synthesize(const double* subbands, int16_t* out, int stride);

 private:
  double m_v[1024] = {};
  int m_offset = 0;
};

struct CMp2Header {
  int crcPresent = 0;
  int bitRateIndex = 0;
  int sampleRateIndex = 0;
  int padding = 0;
  int mode = 0;
  int modeExtension = 0;
  int bound = 0;
  int subbandLimit = 0;
  uint32_t frameBytes = 0;  // with the header
};

// The header word's tests and the frame's layout; 0 for a header the decoder does not take.
int ParseMp2Header(uint32_t word, CMp2Header* header);

class CMp2Decoder {
 public:
  static constexpr uint32_t kBlockBytes = 8192;

  // Reads the first header from the source; 0 when there is none.
  int Open(CStream* source);
  // Decodes the frame whose header was read last into the block (no samples when its CRC fails)
  // and reads the next header. 0 when there was no frame to decode.
  int DecodeFrame();
  bool HasFrame() const { return m_haveHeader; }
  int IsSingleChannel() const { return m_header.mode == 3; }
  uint32_t SampleRate() const;
  const CMp2Header& Header() const { return m_header; }

  uint8_t block[kBlockBytes] = {};
  uint32_t blockBytes = 0;

 private:
  int ReadHeader();
  uint32_t ReadBits(int n);
  uint32_t ReadCheckedBits(int n);
  void FeedCrc(uint32_t value, int n);
  void ReadScaleFactors();
  void ReadTriple(const CMp2QuantClass& q, double out[3]);
  void ReadSideInfo();
  void ReadGranule(int part, double samples[2][3][32]);

  CStream* m_source = nullptr;
  int m_bitsLeft = 0;
  uint8_t m_byte = 0;
  // The frame after its header: 384 kbit/s at 32 kHz is the longest, 1,728 bytes.
  uint8_t m_body[1728] = {};
  int32_t m_bodyBytes = 0;
  int32_t m_bodyAt = 0;
  bool m_haveHeader = false;
  CMp2Header m_header;
  uint16_t m_crc = 0xFFFF;
  uint16_t m_crcWord = 0;
  uint8_t m_allocation[2][32] = {};
  uint8_t m_selection[2][32] = {};
  double m_scale[2][32][3] = {};
  CMp2SynthesisFilter m_filters[2];
};
