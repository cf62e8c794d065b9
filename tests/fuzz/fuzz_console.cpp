// Console scripts: each line of the input through the console's command-line interpreter.
#include <sstream>
#include <string>

#include "core/console.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr int kMostLines = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool created = [] {
    CreateConsole();
    return true;
  }();
  (void)created;
  std::istringstream lines(vt_fuzz::InputText(data, size));
  std::string line;
  for (int n = 0; n < kMostLines && std::getline(lines, line); ++n) GetConsole()->Execute(line.c_str());
  return 0;
}
