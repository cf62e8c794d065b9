// Layer II streams over a file or a memory stream.
#include "core/sound/mp2_stream.h"

#include <cstdio>

#include "core/memory_stream.h"
#include "core/vfs_file.h"

// Presents the decoder as a reference-counted sample that hands out one decoded frame at a time. A
// file stream opens its file only in Load, while a memory stream already holds its source. Load
// then decodes the first frame, and each NextBlock replaces the block that SamplesAt points into.
// The last Release deletes the object and its source.
CMp2Stream::CMp2Stream(const char* fileName, CStream* memory) : CSoundSample(fileName), source(memory) {
  stereo = 1;
  bits = 16;
}

CMp2Stream::~CMp2Stream() { delete source; }

int CMp2Stream::Load() {
  if (loaded) return 0;
  if (!name.IsEmpty()) {
    auto* file = new CVfsFile(name.c_str(), eStreamRead);
    delete source;
    source = file;
    if (!file->IsReading() || file->GetError() != 0) return 0;
  }
  if (!source || !decoder.Open(source)) {
    fprintf(stderr, "no header found!\n");
    return 0;
  }
  rate = decoder.SampleRate();
  uint32_t position = 0;
  loaded = NextBlock(&position);
  return loaded;
}

// The last frame is delivered too: its call returns 1, the call after it 0.
int CMp2Stream::NextBlock(uint32_t* position) {
  *position = 0;
  if (m_ended || !decoder.DecodeFrame()) {
    m_ended = true;
    size = sampleCount = 0;
    return 0;
  }
  size = decoder.blockBytes;
  // Four bytes hold one left/right pair, so a block of 4,608 bytes counts as 1,152 samples.
  sampleCount = size / 4;
  return 1;
}

const int16_t* CMp2Stream::SamplesAt(uint32_t index) const {
  return reinterpret_cast<const int16_t*>(decoder.block) + 2 * index;
}

int32_t CMp2Stream::Release() {
  int32_t left = --refCount;
  if (left <= 0) delete this;
  return left;
}

CMp2Stream* OpenMp2FileStream(const char* fileName) { return new CMp2Stream(fileName, nullptr); }
CMp2Stream* OpenMp2MemoryStream(CMemoryStream* stream) { return new CMp2Stream("", stream); }
