// The "Slots", "Lights" and "Animation" blocks of mesh text files in both line formats: the
// first byte picks the block (bits 0-1) and the newer format (bit 2), the rest is the block.
#include <memory>

#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vt_fuzz::CInputStream input(data + 1, size - 1);
  std::unique_ptr<CMeshObject> model(new CMeshObject);
  model->plugInVersion = (data[0] & 4) ? 133 : 100;
  ReadModelLine(input.stream);
  switch (data[0] & 3) {
    case 0: model->ReadSlots(input.stream, &model->root); break;
    case 1: model->ReadLights(input.stream); break;
    default: model->ReadAnimation(input.stream, &model->root); break;
  }
  return 0;
}
