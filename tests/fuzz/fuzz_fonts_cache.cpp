// Fonts cache files found by name in a mounted archive and matched against one font's key.
#include <vector>

#include "gui/text/gui_font.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::StartFileSystem();
  CWdMember member;
  member.name = "FontsCache\\00000001.tmp";
  member.stored = vt_fuzz::InputText(data, size);
  vt_fuzz::MountMembers({member});
  CFontsCacheKey key;  // the seed's key
  key.height = 16;
  key.weight = 400;
  key.face = "Fuzz";
  key.stamp = {1, 2, 3};
  std::vector<int32_t> widths(kCodeUnits);
  FindFontsCacheFile(widths.data(), key, nullptr);
  return 0;
}
