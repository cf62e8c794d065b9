// parc: compiles the text description of a parameter file into the .par file the game reads
// (the common header with the file's identity, then the plain .par bytes).
//   parc SOURCE.txt OUTPUT.par
#include <string>
#include <vector>

#include "tools/parc/par_source.h"
#include "tools/sourcetext/source_text.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    CParFile file;
    std::string error;
    if (!ParseParText(text, &file, &error)) {
      *message = words[0] + ": " + error;
      return false;
    }
    if (WriteParFile(file, false, words[1])) return true;
    *message = "cannot write " + words[1];
    return false;
  };
  return RunSourceCompiler(argc, argv, 2, "parc", "SOURCE.txt OUTPUT.par", compile);
}
