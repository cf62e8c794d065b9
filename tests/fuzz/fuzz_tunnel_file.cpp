// The tunnel description file read from a mounted archive.
#include "scene/tunnels/tunnel_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::StartFileSystem();
  std::string bytes = vt_fuzz::InputText(data, size);
  vt_fuzz::MountMembers({vt_fuzz::IdentifiedMember("Terrains\\Tunnels.atd", bytes, 1, 0)});
  ResetTunnelStyles();
  ReadTunnelFile();
  return 0;
}
