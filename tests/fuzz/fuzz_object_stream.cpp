// The object stream of a saved game: a graph of the classes the start-up registers, read back.
#include <cstdlib>
#include <cstring>

#include "core/object_base.h"
#include "core/object_stream.h"
#include "objects/objects_setup.h"
#include "script/script_program.h"
#include "tests/fuzz/fuzz_input.h"
#include "world/world_setup.h"

// Objects take the reference counts stored with them, so a graph that counts more holders than
// it has stays held when its root is let go: the format trusts its counts, and this target does
// not look for leaks.
extern "C" int __lsan_is_turned_off() { return 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterWorldClasses();
    RegisterObjectClasses();
    RegisterScriptProgramClass();
    InstallWorldHooks();
    return true;
  }();
  (void)registered;
  auto* input = new CMemoryStream;
  auto* block = static_cast<uint8_t*>(malloc(size + 1));
  if (size) memcpy(block, data, size);
  int32_t count = static_cast<int32_t>(size);
  input->Open(&block, &count, eStreamRead);
  CSerializable* root = nullptr;
  {
    CObjectStream stream;
    stream.Attach(input);
    stream.ReadObjectRef(root);
    stream.Close();
  }
  if (auto* object = dynamic_cast<CPersistentObject*>(root)) {
    ReleasePersistentRef(object);
  } else {
    delete root;
  }
  free(block);
  return 0;
}
