// wpkpack LIST OUTPUT: writes the sound pack that the text list describes.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/wpkpack/wpk_pack.h"

// Reads the whole list into memory, parses it and only then opens a file for writing, so a faulty
// list leaves the output as it was. Returns 2 for a wrong argument count and 1 when reading,
// parsing or writing fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: wpkpack LIST OUTPUT.wpk\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "wpkpack: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  CWpkGroups groups;
  std::string error;
  if (!ParseWpkList(text.str(), &groups, &error)) {
    fprintf(stderr, "wpkpack: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::string bytes = BuildWpkFile(groups);
  std::string temporary = std::string(argv[2]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Closing first flushes the bytes, so a failed write shows here before the rename can replace
  // the output.
  if (!out || rename(temporary.c_str(), argv[2]) != 0) {
    fprintf(stderr, "wpkpack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
