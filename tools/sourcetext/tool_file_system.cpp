// The data tools' own file system runs.
#include "tools/sourcetext/tool_file_system.h"

#include "core/file_system.h"
#include "core/settings.h"
#include "platform/guid.h"
#include "platform/path.h"
#include "platform/registry.h"

// Gives a tool run a private engine environment and takes it down again. The constructor makes a
// randomly named folder, points the registry files and output directory into it, then opens the
// settings and creates the file system that Mount adds archives to.
CToolFileSystem::CToolFileSystem(const std::string& tool) {
  namespace fs = std::filesystem;
  pal::Guid random;
  pal::NewGuid(&random);
  m_folder = fs::temp_directory_path() / (tool + "-" + std::string(CFileSystem::IdentityToText(random).c_str()));
  std::error_code ignored;
  fs::create_directories(OutputFolder(), ignored);
  pal::SetRegistryFiles((m_folder / "user.reg").string(), (m_folder / "machine.reg").string());
  pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true)
      .SetString("OutputDir", pal::ToEnginePath(OutputFolder().string()));
  OpenSettingsRoots();
  CreateFileSystem();
}

// Undoes the constructor in reverse order; the folder goes last because the registry files and
// output lie in it.
CToolFileSystem::~CToolFileSystem() {
  DestroyFileSystem();
  CloseSettingsRoots();
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

void CToolFileSystem::Mount(const std::string& archive) {
  std::filesystem::path path = std::filesystem::absolute(archive);
  GetFileSystem()->MountFile(pal::ToEnginePath(path.parent_path().string()).c_str(),
                             path.filename().string().c_str());
}
