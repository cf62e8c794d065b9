// Terrain files found by identity in a mounted archive and read into the tile library. The first
// byte chooses the form (bit 0: the common header's kind, else the older one without it; bit 1:
// the rest is the member's zlib stream).
#include "core/archive.h"
#include "core/file_header.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"
#include "world/terrain_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vt_fuzz::StartFileSystem();
  bool headed = data[0] & 1;
  std::string bytes = vt_fuzz::InputText(data + 1, size - 1);
  CWdMember member = vt_fuzz::IdentifiedMember("Terrains\\Fuzz.dat", bytes, 1, headed ? kTerrainFileKind : 0);
  if (headed) member.headerName = "Fuzz";
  if (data[0] & 2) member.flags |= eMemberCompressed;
  vt_fuzz::MountMembers({member});
  ResetLoadedTerrain();
  LoadTerrainFile(vt_fuzz::MemberIdentity(1));
  return 0;
}
