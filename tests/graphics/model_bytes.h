// Binary model files in memory for tests: a model written by the model writer, and bytes read
// back into a model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "graphics/object_model.h"
#include "tools/meshc/mesh_compile.h"

namespace vt_test {

inline std::string Written(CObjectModel& model) {
  std::string bytes;
  EXPECT_TRUE(WriteModelBinary(model, &bytes));
  return bytes;
}

inline int ReadBinary(CObjectModel& model, std::string bytes) {
  uint8_t* block = reinterpret_cast<uint8_t*>(bytes.data());
  int32_t count = static_cast<int32_t>(bytes.size());
  CMemoryStream in;
  in.Open(&block, &count, eStreamRead);
  return model.ReadModel(in);
}

}  // namespace vt_test
