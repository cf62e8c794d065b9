// Builds a table of script programs into files.
#include "tools/ecobuilder/eco_programs.h"

#include <cstdlib>

#include "core/memory_stream.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

// One nonzero byte is enough to count as an identity; a default CEcoProgram has none.
bool HasIdentity(const pal::Guid& identity) {
  for (uint8_t b : identity.bytes) {
    if (b) return true;
  }
  return false;
}

}  // namespace

std::string EcoFileBytes(const CEcoProgram& program, const std::string& image) {
  bool identity = HasIdentity(program.identity);
  // Either an identity or a nonzero kind asks for the header. With a kind alone, the header is
  // written with a null identity.
  if (!identity && program.kind == 0) return image;
  uint8_t* block = nullptr;
  int32_t count = 0;
  CMemoryStream out;
  out.Open(&block, &count, eStreamWrite);
  out.WriteFileHeader(identity ? &program.identity : nullptr, nullptr, program.kind, 0)
      .Write(image.data(), static_cast<int32_t>(image.size()));
  // The stream is closed before block and count are read. The bytes are then copied into the
  // string, so the block can be freed here.
  out.Close();
  std::string bytes(reinterpret_cast<const char*>(block), static_cast<size_t>(count));
  free(block);
  return bytes;
}

bool WriteEcoPrograms(const std::string& folder, const CEcoProgram* programs, size_t count,
                      CEcoBuilder::NativeArgumentWords natives, std::string* error) {
  for (size_t i = 0; i < count; ++i) {
    const CEcoProgram& p = programs[i];
    std::string target = folder + "/" + p.path;
    // A fresh builder for each program keeps code, labels and errors from carrying over. Programs
    // written before a failure stay on disk.
    CEcoBuilder eco(natives);
    std::string image;
    bool built = p.build(eco) && eco.ok() && eco.Build(&image);
    // The joined path contains at least the slash added above, so one is always found. Folder
    // "out" with "Scripts/A.eco" creates "out/Scripts".
    size_t slash = target.find_last_of('/');
    if (!built || !pal::MakeNativeFolders(target.substr(0, slash)) ||
        !pal::WriteFileAtomic(target, EcoFileBytes(p, image))) {
      *error = std::string(p.path) + ": " + (eco.ok() ? "cannot be made or written" : eco.error());
      return false;
    }
  }
  return true;
}
