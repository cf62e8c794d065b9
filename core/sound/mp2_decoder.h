// The MPEG-1 Audio Layer II decoder: frame headers, the bit reader counting down a frame's
// bytes, the CRC, dequantization and the synthesis filter bank, one frame into a PCM block.
#pragma once

#include <cstdint>

class CStream;

// One channel's synthesis filter: the V vector of the last 16 time slots.
class CMp2SynthesisFilter {
 public:
  void Reset();
  // 32 subband samples in, 32 PCM samples (scaled to 16 bits, rounded, clamped) out.
  void Synthesize(const double* subbands, int16_t* out, int stride);
  // The same from the slot's 32 cosine transform outputs (the decoder makes them two slots at a
  // time) into 32 samples (16-byte aligned).
  void Window(const double* transformed, int16_t* pcm);

 private:
  double DoubleV(int position) const;

  alignas(16) double m_x[16][32] = {};    // the last 16 slots' transform outputs: V in double
  alignas(16) float m_vFloat[1024] = {};  // V rounded to float, for the fast sums
  float m_slotMax[32] = {};               // each slot's largest |V|, twice over: 16 in a row from any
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

  alignas(16) uint8_t block[kBlockBytes] = {};
  uint32_t blockBytes = 0;

 private:
  int ReadHeader();
  uint32_t ReadBits(int n);
  uint32_t ReadCheckedBits(int n);
  void FeedCrc(uint32_t value, int n);
  void ReadScaleFactors();
  void ReadSideInfo();
  void ListCodedSubbands();
  void ReadGranule(int granule);
  void Synthesize();

  // The frame after its header: 384 kbit/s at 32 kHz is the longest, 1,728 bytes.
  static constexpr int32_t kMaxBodyBytes = 1728;

  CStream* m_source = nullptr;
  // The body and 4 bytes of 0 after it, for the bit reader's 32-bit loads.
  uint8_t m_body[kMaxBodyBytes + 4] = {};
  int32_t m_bodyBytes = 0;
  int32_t m_bitAt = 0;
  bool m_haveHeader = false;
  CMp2Header m_header;
  uint16_t m_crc = 0xFFFF;
  uint16_t m_crcWord = 0;
  uint8_t m_allocation[2][32] = {};
  uint8_t m_selection[2][32] = {};
  double m_scale[2][32][3] = {};  // the scale factors divided by the levels
  double m_samples[2][36][32] = {};  // the frame's subband samples, slot by slot
  // The right channel's scale factors and samples of a subband lie a fixed step after the left's.
  static constexpr int kScaleChannelStep = 32 * 3, kSampleChannelStep = 36 * 32;
  // A subband with codes in this frame; a shared one (joint stereo's upper subbands) feeds both.
  struct CCodedSubband {
    const int8_t* groups;  // a grouped class's codes, three for each word; null for single codes
    uint32_t largest;      // the largest valid word or code
    uint8_t bits, bothChannels;
    double* samples;       // slot 0 of the subband in m_samples
    const double* scale;   // the subband's three factors in m_scale
  };
  CCodedSubband m_coded[64] = {};
  uint8_t m_silent[2][32] = {};  // the subband's samples are all 0 already
  int m_codedCount = 0;
  CMp2SynthesisFilter m_filters[2];
};
