// rescomp: compiles resource scripts into a C++ source that holds the program's resources.
//   rescomp OUTPUT.cpp SCRIPT.txt...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/rescomp/resource_script.h"

namespace {

// Produces the C++ text that embeds the blob: the bytes as an array, sixteen to a row, and a
// function that loads them into a static object on its first call. The main function reads all
// scripts into one item list, compiles the list into a blob and only then writes this text to the
// output path.
std::string SourceOf(const std::string& blob) {
  std::string out =
      "// The program's resources, compiled by rescomp from its resource scripts; not edited by hand.\n"
      "#include \"platform/resources.h\"\n\n"
      "namespace pal {\n"
      "namespace {\n\n"
      "const unsigned char kBlob[] = {";
  char hex[16];
  for (size_t i = 0; i < blob.size(); ++i) {
    // The cast to unsigned char matters: a negative char would be widened and printed as eight hex
    // digits. The longest piece, a line break, four spaces and "0xff,", takes 10 characters and
    // fits in hex.
    snprintf(hex, sizeof hex, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", static_cast<unsigned char>(blob[i]));
    out += hex;
  }
  out +=
      "\n};\n\n"
      "}  // namespace\n\n"
      "const Resources& ProgramResources() {\n"
      "  static const Resources resources = [] {\n"
      "    Resources r;\n"
      "    r.Load(std::string_view(reinterpret_cast<const char*>(kBlob), sizeof kBlob));\n"
      "    return r;\n"
      "  }();\n"
      "  return resources;\n"
      "}\n\n"
      "}  // namespace pal\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: rescomp OUTPUT.cpp SCRIPT.txt...\n");
    return 2;
  }
  // One list for all scripts, so that an id used in two of them is found as a duplicate.
  std::vector<rescomp::ScriptItem> items;
  std::string error;
  for (int i = 2; i < argc; ++i) {
    // Binary mode leaves line ends as they are; the script reader drops a '\r' itself.
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      fprintf(stderr, "rescomp: cannot read %s\n", argv[i]);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!rescomp::ParseResourceScript(text.str(), argv[i], &items, &error)) {
      fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::string blob;
  if (!rescomp::CompileResources(items, &blob, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Reached only when every script has parsed and compiled, so a faulty script leaves an existing
  // output file as it was.
  if (!pal::WriteFileAtomic(argv[1], SourceOf(blob))) {
    fprintf(stderr, "rescomp: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
