// meshc: compiles a mesh text file into the binary mesh file the game reads first, with the
// engine's own reader and writer; the textures it names come from the archive, in the directory.
//   meshc SOURCE.aod TEXTURES.wd DIRECTORY OUTPUT.msh
#include <string>
#include <vector>

#include "tools/meshc/mesh_compile.h"
#include "tools/sourcetext/source_text.h"

int main(int argc, char** argv) {
  auto compile = [](std::string_view text, const std::vector<std::string>& words, std::string* message) {
    return CompileMeshFile(words[0], std::string(text), {words[1]}, words[2], words[3], message);
  };
  return RunSourceCompiler(argc, argv, 4, "meshc", "SOURCE.aod TEXTURES.wd DIRECTORY OUTPUT.msh", compile);
}
