// wdpack: packs a folder tree into a .wd archive.
//   wdpack [options] FOLDER ARCHIVE.wd
//   -z               the header and the directory compressed
//   -k NAME          the identity of the known archive NAME (default: the archive's file name)
//   -i IDENTITY      an identity in text form instead
//   -t TIME          the directory's time stamp, 100 ns units since 1601 (default 0)
//   -n NAME          a name in the archive's header
//   -d PATTERN       members whose logical names match are stored deflated
//   -c PATTERN       ... are copied out compressed
//   -x PATTERN       ... are text
//   -l NAME=TARGET   a link member NAME standing for TARGET
// Patterns are the file system's wildcards over logical names such as "Levels\a.lnd": "?" one
// character, "*" any within one level, ">" any across levels.
// A binary effect model (".msh" with header word 1) gets the effect kind word: the game tells a
// binary effect from a mesh only by that word, so binary effects belong in archives.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/archive.h"
#include "core/file_system.h"
#include "tools/wdpack/wd_pack.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: wdpack [-z] [-k NAME | -i IDENTITY] [-t TIME] [-n NAME] [-d PATTERN]... [-c PATTERN]...\n"
      "              [-x PATTERN]... [-l NAME=TARGET]... FOLDER ARCHIVE.wd\n"
      "binary effect models (.msh) are marked as effects in the archive; keep them in archives\n");
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "wdpack: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CWdArchive archive;
  CWdPackOptions options;
  std::string known, identityText;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string option = argv[i];
    if (option == "-z") {
      archive.compressed = true;
      continue;
    }
    if (option.size() != 2 || i + 1 >= argc || std::string("kitndcxl").find(option[1]) == std::string::npos)
      return Usage();
    std::string value = argv[++i];
    switch (option[1]) {
      case 'k': known = value; break;
      case 'i': identityText = value; break;
      case 't': {
        char* end = nullptr;
        archive.time = std::strtoull(value.c_str(), &end, 10);
        if (value.empty() || *end) return Fail("the time " + value + " is not a number");
        break;
      }
      case 'n': archive.name = value; break;
      case 'd': options.deflate.push_back(value); break;
      case 'c': options.copiedCompressed.push_back(value); break;
      case 'x': options.text.push_back(value); break;
      case 'l': {
        size_t equals = value.find('=');
        if (equals == std::string::npos || equals == 0) return Usage();
        options.links.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        break;
      }
    }
  }
  if (argc - i != 2) return Usage();
  std::string folder = argv[i], output = argv[i + 1];
  if (!identityText.empty()) {
    archive.identity = CFileSystem::TextToIdentity(identityText.c_str());
    if (archive.identity.bytes == pal::Guid().bytes)
      return Fail("the identity " + identityText + " is not one");
  } else {
    if (known.empty()) known = std::filesystem::path(output).filename().string();
    const CKnownArchive* entry = FindKnownArchive(known.c_str());
    if (!entry) return Fail(known + " is not a known archive; give -k or -i");
    archive.identity = entry->identity;
  }
  std::string error;
  if (!AddFolder(folder, options, &archive, &error) || !WriteArchive(archive, output, &error))
    return Fail(error);
  return 0;
}
