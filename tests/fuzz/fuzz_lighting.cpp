// The scene's lighting files read from a mounted archive: with the first byte's bit 0 clear the
// rest is a level's environment file, with it set an interface lights file.
#include "scene/environment_file.h"
#include "scene/terrain_textures.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vt_fuzz::StartFileSystem();
  bool lights = data[0] & 1;
  std::string bytes = vt_fuzz::InputText(data + 1, size - 1);
  const char* name = lights ? "Interface\\Fuzz.txt" : "Terrains\\Fuzz.lgh";
  vt_fuzz::MountMembers({vt_fuzz::IdentifiedMember(name, bytes, 1, 0)});
  if (lights) {
    ReadLightsBlock(name);
  } else {
    ReadEnvironmentFile("Terrains\\Fuzz.tex");
    ReleaseVisibleArea();
  }
  return 0;
}
