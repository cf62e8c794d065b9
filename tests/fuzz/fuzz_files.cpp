// The scratch file system of the fuzz targets.
#include "tests/fuzz/fuzz_files.h"

#include <filesystem>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/settings.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_input.h"

namespace vt_fuzz {

namespace {

// Builds one file system over a scratch folder and mounts packed members into it. StartFileSystem
// sets both folder paths, native for disk access and engine form for mounting, so it must run
// before ScratchFolder or MountMembers.
std::string g_native;
std::string g_engine;

}  // namespace

void StartFileSystem() {
  if (GetFileSystem()) return;
  // The empty file is written only to learn where the scratch folder lies.
  g_native = std::filesystem::path(WriteScratchFile("start", nullptr, 0)).parent_path().string() + "/files";
  std::filesystem::create_directories(g_native + "/out");
  g_engine = pal::ToEnginePath(g_native);
  pal::SetRegistryRefusalSink([](const char*, const char*) {});
  // Registry files are set before the key is opened, so the settings land in the scratch folder.
  pal::SetRegistryFiles(g_native + "/user.reg", g_native + "/machine.reg");
  pal::RegKey key =
      pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
  key.SetString("DataPath", "");
  key.SetString("OutputDir", g_engine + "\\out\\");
  OpenSettingsRoots();
  CreateFileSystem();
}

const std::string& ScratchFolder() { return g_engine; }

void MountMembers(const std::vector<CWdMember>& members) {
  CWdArchive archive;
  archive.identity = FindKnownArchive("Spare3.wd")->identity;
  archive.time = 133485408000000000ull;
  archive.members = members;
  std::string error;
  // If packing fails, nothing new is mounted.
  if (!WriteArchive(archive, g_native + "/fuzz.wd", &error)) return;
  GetFileSystem()->MountFile(g_engine.c_str(), "fuzz.wd");
}

pal::Guid MemberIdentity(uint8_t identity) {
  pal::Guid guid;
  // Identity 1 gives bytes A1 to B0; larger sums wrap at 256.
  for (int i = 0; i < 16; ++i) guid.bytes[i] = static_cast<uint8_t>(0xA0 + identity + i);
  return guid;
}

CWdMember IdentifiedMember(const std::string& name, const std::string& bytes, uint8_t identity,
                           uint32_t kind) {
  CWdMember member = MakeMember(name, bytes);
  member.hasIdentity = true;
  member.identity = MemberIdentity(identity);
  member.kind = kind;
  return member;
}

}  // namespace vt_fuzz
