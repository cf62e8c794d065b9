// guicheck: reads a built interface back from its archives as the game would and checks its skins.
//   guicheck NAMEFILE STAMP ARCHIVE...   e.g. guicheck "Interface\Default.int" stamp Interface.wd
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/guicheck/interface_check.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: guicheck NAMEFILE STAMP ARCHIVE...\n");
    return 2;
  }
  std::string error;
  if (!CheckInterfaceArchives(std::vector<std::string>(argv + 3, argv + argc), argv[1], &error)) {
    std::fprintf(stderr, "guicheck: %s\n", error.c_str());
    return 1;
  }
  if (!pal::WriteFileAtomic(argv[2], "interface read back\n")) {
    std::fprintf(stderr, "guicheck: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
