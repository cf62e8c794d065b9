// Archives mounted into the file system, then every member they give opened and read whole.
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/vfs_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

// Mounts the input as an archive, collects the names in the name table, then opens and reads each
// one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::StartFileSystem();
  vt_fuzz::WriteScratchFile("files/input.wd", data, size);
  CFileSystem& files = *GetFileSystem();
  files.MountFile(vt_fuzz::ScratchFolder().c_str(), "input.wd");
  std::vector<std::string> names;
  files.GetNameTable().ForEach([&](const auto& node) { names.emplace_back(node.key.c_str()); });
  char buffer[4096];
  for (const std::string& name : names) {
    CVfsFile file(name.c_str(), eStreamRead);
    int32_t got = 0;
    // At most 256 reads of up to 4096 bytes bound a member to 1 MiB, so data that unpacks
    // enormously cannot stall a run.
    for (int pieces = 0; pieces < 256 && file.IsOpen() && file.GetError() == eStreamOk; ++pieces)
      file.ReadSome(buffer, sizeof buffer, &got);
  }
  return 0;
}
