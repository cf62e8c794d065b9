// Level files found by identity in a mounted archive, beside the demo terrain, and read into a
// world. The first byte chooses the form (bit 0: the common header's kind, else the older one
// without it; bit 1: the rest is the member's zlib stream).
#include <string>

#include "core/archive.h"
#include "core/file_header.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"
#include "world/level_file.h"
#include "world/level_loader.h"
#include "world/world.h"

namespace {

CWdMember DemoTerrain() {
  CWdMember member;
  std::string error;
  MemberFromFile(DEMO_DATA "/Terrains/Teren1.dat", "Terrains\\Teren1.dat", false, &member, &error);
  return member;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vt_fuzz::StartFileSystem();
  static const CWdMember terrain = DemoTerrain();
  bool headed = data[0] & 1;
  std::string bytes = vt_fuzz::InputText(data + 1, size - 1);
  CWdMember level = vt_fuzz::IdentifiedMember("Levels\\Fuzz.lnd", bytes, 2, headed ? kLevelFileKind : 0);
  if (data[0] & 2) level.flags |= eMemberCompressed;
  vt_fuzz::MountMembers({terrain, level});
  CWorld world;
  LoadLevelIntoWorld(&world, vt_fuzz::MemberIdentity(2), 0, 0, headed ? kLevelFileKind : kOldLevelFileKind,
                     0);
  return 0;
}
