// ecogen: builds the script programs of the demo data into a folder.
#include <cstdio>
#include <string>

#include "script/native_list.h"
#include "tools/ecobuilder/eco_programs.h"
#include "tools/ecogen/programs.h"

// Builds the whole program list first, then either prints the paths for --list or hands the
// programs to WriteEcoPrograms; exits with 0 on success, 1 when writing fails and 2 on a wrong
// argument count.
int main(int argc, char** argv) {
  std::vector<CEcoProgram> programs = DemoPrograms();
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const CEcoProgram& p : programs) std::printf("%s\n", p.path);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: ecogen <output folder> | --list\n");
    return 2;
  }
  std::string error;
  if (!WriteEcoPrograms(argv[1], programs.data(), programs.size(), GetNativeWords, &error)) {
    std::fprintf(stderr, "ecogen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
