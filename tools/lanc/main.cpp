// lanc: compiles a UTF-8 "key=text" language source into a .lan language file.
//   lanc SOURCE OUTPUT.lan
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/lanc/lan_compile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lanc SOURCE OUTPUT.lan\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    std::fprintf(stderr, "lanc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<lanc::LanEntry> entries;
  std::string error;
  if (!lanc::ParseLanguageSource(source, argv[1], &entries, &error)) {
    std::fprintf(stderr, "lanc: %s\n", error.c_str());
    return 1;
  }
  if (!pal::WriteFileAtomic(argv[2], lanc::BuildLanguageFile(entries))) {
    std::fprintf(stderr, "lanc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
