// parc: compiles the text description of a parameter file into the .par file the game reads
// (the common header with the file's identity, then the plain .par bytes).
//   parc SOURCE.txt OUTPUT.par
#include <string>

#include "tools/parc/par_source.h"
#include "tools/sourcetext/source_text.h"

int main(int argc, char** argv) {
  return RunSourceCompiler(argc, argv, "parc", "SOURCE.txt OUTPUT.par",
                           [&](std::string_view text, const std::string& output, std::string* message) {
                             CParFile file;
                             std::string error;
                             if (!ParseParText(text, &file, &error)) {
                               *message = std::string(argv[1]) + ": " + error;
                               return false;
                             }
                             if (WriteParFile(file, false, output)) return true;
                             *message = "cannot write " + output;
                             return false;
                           });
}
