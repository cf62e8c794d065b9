// Script programs (.eco): the image read, checked and linked against the native table; the code
// is never run.
#include <cstdlib>

#include "script/native_table.h"
#include "script/script_library.h"
#include "script/script_program.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterScriptLibrary();
    atexit([] {
      UnregisterScriptLibrary();
      ReleaseNativeRegistryHolders();
    });
    return true;
  }();
  (void)registered;
  vt_fuzz::CInputStream input(data, size);
  auto* program = new CScriptProgram;
  if (program->ReadImage(input.stream)) program->LinkImage(GetNativeTable());
  delete program;
  return 0;
}
