// Language tables (.lan) read into the text table.
#include "core/language_file.h"
#include "core/text_map.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::CInputStream input(data, size);
  LoadLanguageFile(input.stream);
  GetTextMap().RemoveAll();
  return 0;
}
