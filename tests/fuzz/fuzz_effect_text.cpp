// Whole effect text files as the model loader reads them: the first line, the reader, and the box
// masks after a successful read.
#include <memory>

#include "graphics/effect_object.h"
#include "graphics/object_model.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::CInputStream input(data, size);
  auto model = std::make_unique<CEffectObject>();
  ReadModelLine(input.stream);
  if (model->ReadEffectFile(input.stream)) model->BuildBoxMasks();
  return 0;
}
