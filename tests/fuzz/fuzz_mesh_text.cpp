// Whole mesh text files as the model loader reads them: the first line, the reader, and the
// steps after a successful read.
#include <memory>

#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RendererOps.texCoordScale = 1.0f;
  vt_fuzz::CInputStream input(data, size);
  std::unique_ptr<CMeshObject> model(new CMeshObject);
  ReadModelLine(input.stream);
  if (model->ReadText(input.stream)) model->FinishTextRead();
  return 0;
}
