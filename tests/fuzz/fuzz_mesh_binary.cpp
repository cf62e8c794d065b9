// Binary mesh files as the model loader reads them: the header, the close count and the part
// records.
#include <memory>

#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RendererOps.texCoordScale = 1.0f;
  vt_fuzz::CInputStream input(data, size);
  std::unique_ptr<CMeshObject> model(new CMeshObject);
  model->ReadModel(input.stream);
  return 0;
}
