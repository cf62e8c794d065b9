// Mount lists ("DataPath") of a new file system: the text as it stands, then each of its entries
// as a pattern below a scratch tree of folders, archives and other files.
#include <filesystem>
#include <string>

#include "core/file_system.h"
#include "core/settings.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr size_t kMostEntries = 8;

// a/b/c/x.wd and a/y.wd (copies of one archive), a/b/notes.txt, Players/p.dat, and a link back up.
void MakeTree() {
  CWdMember member = vt_fuzz::IdentifiedMember("Text\\One.txt", "one", 3, 0);
  vt_fuzz::MountMembers({member});
  std::string base = std::filesystem::path(vt_fuzz::WriteScratchFile("files/tree/a/b/c/x.wd", nullptr, 0))
                         .parent_path()
                         .parent_path()
                         .parent_path()
                         .parent_path()
                         .string();
  std::string archive = std::filesystem::path(base).parent_path().string() + "/fuzz.wd";
  std::filesystem::copy_file(archive, base + "/a/b/c/x.wd",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(archive, base + "/a/y.wd", std::filesystem::copy_options::overwrite_existing);
  vt_fuzz::WriteScratchFile("files/tree/a/b/notes.txt", reinterpret_cast<const uint8_t*>("notes"), 5);
  vt_fuzz::WriteScratchFile("files/tree/Players/p.dat", reinterpret_cast<const uint8_t*>("p"), 1);
  std::error_code ignored;
  std::filesystem::create_directory_symlink("..", base + "/a/b/up", ignored);
}

pal::RegKey& FuzzDataPath() {
  static pal::RegKey key =
      pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = [] {
    vt_fuzz::StartFileSystem();
    MakeTree();
    return true;
  }();
  (void)made;
  std::string text = vt_fuzz::InputText(data, size);
  std::string list;
  size_t start = 0;
  for (size_t n = 0; n < kMostEntries && start <= text.size(); ++n) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    list += vt_fuzz::ScratchFolder() + "\\tree/" + text.substr(start, end - start) + ";";
    start = end + 1;
  }
  // A file system mounts the list the settings hold when it is made.
  for (const std::string& dataPath : {text.substr(0, text.find('\0')), list}) {
    FuzzDataPath().SetString("DataPath", dataPath);
    CFileSystem files(kProgramFileName, "Title", "", kProgramKind, "FileSystem", "DataPath", "OutputDir");
  }
  return 0;
}
