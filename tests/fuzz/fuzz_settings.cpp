// The user's settings file (user.reg): parsed, then every key and value walked.
#include <string>

#include "platform/registry.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void Walk(const pal::RegKey& key, int depth) {
  std::string name, text;
  uint32_t type = 0;
  for (uint32_t i = 0; key.EnumValue(i, &name, &type); ++i) key.Query(name, &type, &text);
  // Values are read before this check, so a key at depth 9 still has its values queried, but its
  // subkeys are not opened. This bounds the recursion however deeply the input nests its keys.
  if (depth > 8) return;
  for (uint32_t i = 0; key.EnumSubKey(i, &name); ++i) Walk(key.OpenSub(name, false), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The sink ignores both its arguments, so refused input leaves no output.
  pal::SetRegistryRefusalSink([](const char*, const char*) {});
  std::string path = vt_fuzz::WriteScratchFile("user.reg", data, size);
  pal::SetRegistryFiles(path, path + ".none");
  Walk(pal::RegKey::Open(pal::RegRoot::kUser, "", false), 0);
  return 0;
}
