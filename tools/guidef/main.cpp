// guidef: compiles the text description of an interface definition into its .dat file.
//   guidef SOURCE.txt OUTPUT.dat
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/guidef/gui_definition.h"
#include "tools/sourcetext/source_text.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    CGuiDefinition definition;
    std::string error;
    if (!ParseGuiDefinition(text, &definition, &error)) {
      *message = words[0] + ": " + error;
      return false;
    }
    if (pal::WriteFileAtomic(words[1], BuildGuiDefinitionFile(definition))) return true;
    *message = "cannot write " + words[1];
    return false;
  };
  return RunSourceCompiler(argc, argv, 2, "guidef", "SOURCE.txt OUTPUT.dat", compile);
}
