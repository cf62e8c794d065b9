// Layer II streams (.tws music and movie sound) as sound samples: each NextBlock decodes one
// frame into the decoder's block, from a file or from a whole file in memory.
#pragma once

#include <memory>

#include "core/sound/mp2_decoder.h"
#include "core/sound/sound_sample.h"

class CMemoryStream;
class CStream;

class CMp2Stream : public CSoundSample {
 public:
  CMp2Stream(const char* fileName, CStream* source);
  ~CMp2Stream() override;

  // Opens the source and decodes the first frame; 0 (and "no header found!" on stderr) when the
  // stream has no first header, 0 when already loaded.
  int Load() override;
  // The frame decoded last, as position 0 and `size` bytes; 1 while there was a frame, 0 after
  // the last one.
  int NextBlock(uint32_t* position) override;
  // The 4-byte stereo frame at the index of the block.
  const int16_t* SamplesAt(uint32_t index) const override;
  int32_t Release() override;

  CMp2Decoder decoder;
  CStream* source = nullptr;  // owned

 private:
  bool m_ended = false;
};

// A new stream of the file (count 1, not loaded).
CMp2Stream* OpenMp2FileStream(const char* fileName);
// A new stream over the memory stream, which it owns from then on.
CMp2Stream* OpenMp2MemoryStream(CMemoryStream* stream);
