// Binary effect files as the model loader reads them: the header, the effect body, its nested
// part records and the layer.
#include <memory>

#include "graphics/effect_object.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::CInputStream input(data, size);
  auto model = std::make_unique<CEffectObject>();
  model->ReadModel(input.stream);
  return 0;
}
