// Builds a table of script programs into files.
#include "tools/ecobuilder/eco_programs.h"

#include "platform/path.h"

bool WriteEcoPrograms(const std::string& folder, const CEcoProgram* programs, size_t count,
                      CEcoBuilder::NativeArgumentWords natives, std::string* error) {
  for (size_t i = 0; i < count; ++i) {
    const CEcoProgram& p = programs[i];
    std::string target = folder + "/" + p.path;
    CEcoBuilder eco(natives);
    bool built = p.build(eco) && eco.ok();
    size_t slash = target.find_last_of('/');
    if (!built || !pal::MakeNativeFolders(target.substr(0, slash)) || !eco.WriteFile(target)) {
      *error = std::string(p.path) + ": " + (eco.ok() ? "cannot be made or written" : eco.error());
      return false;
    }
  }
  return true;
}
