// texc: compiles the text description of a texture (counts, images, their formats, levels and
// pictures) into the .tex file the game reads.
//   texc SOURCE.txt OUTPUT.tex
#include <string>
#include <vector>

#include "tools/sourcetext/source_text.h"
#include "tools/texc/tex_compile.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    CTexFileSource file;
    std::string error;
    size_t slash = words[0].find_last_of('/');
    std::string baseDir = slash == std::string::npos ? "." : words[0].substr(0, slash);
    if (!ParseTexText(text, baseDir, &file, &error)) {
      *message = words[0] + ": " + error;
      return false;
    }
    if (WriteTexFile(file, words[1])) return true;
    *message = "cannot write " + words[1];
    return false;
  };
  return RunSourceCompiler(argc, argv, 2, "texc", "SOURCE.txt OUTPUT.tex", compile);
}
