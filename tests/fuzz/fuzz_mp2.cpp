// Layer II streams decoded from memory to their end.
#include <cstdlib>
#include <cstring>

#include "core/memory_stream.h"
#include "core/sound/mp2_stream.h"

// Loads a Layer II stream from a heap copy of the input and pulls blocks until one fails or the
// 10000th is reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* block = static_cast<uint8_t*>(malloc(size ? size : 1));
  if (size) memcpy(block, data, size);
  int32_t count = static_cast<int32_t>(size);
  auto* memory = new CMemoryStream;
  memory->Open(&block, &count, eStreamRead, count);
  CMp2Stream* stream = OpenMp2MemoryStream(memory);
  if (stream->Load()) {
    uint32_t position = 0;
    int frames = 0;
    while (stream->NextBlock(&position) && ++frames < 10000) {
    }
  }
  // Released before the block is freed, as the stream reads from it.
  stream->Release();
  free(block);
  return 0;
}
