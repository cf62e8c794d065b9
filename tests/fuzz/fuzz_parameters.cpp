// Parameter files (.par) read onto the parameter database's tables.
#include "tests/fuzz/fuzz_input.h"
#include "world/param_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::CInputStream input(data, size);
  ReadParamStream(input.stream);
  FreeParameterDatabase();
  return 0;
}
