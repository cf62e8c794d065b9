// Placement lines of mission streams and of the level editor, read into their fields.
#include "tests/fuzz/fuzz_input.h"
#include "world/placement_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = vt_fuzz::InputText(data, size);
  CPlacementLine line;
  ReadMissionLine(text.c_str(), &line);
  ReadEditorLine(text.c_str(), &line);
  ReadShortLine(text.c_str(), &line);
  return 0;
}
