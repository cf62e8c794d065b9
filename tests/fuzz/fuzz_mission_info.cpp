// The editor's summary of a mission file found by identity in a mounted archive, beside the demo
// level and terrain. The first byte chooses the form (bit 0: the common header's kind, else the
// older one without it); the rest is the file after its header.
#include <string>

#include "core/file_header.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"
#include "world/level_info.h"
#include "world/level_loader.h"

namespace {

CWdMember DemoMember(const char* path, const char* name) {
  CWdMember member;
  std::string error;
  MemberFromFile(std::string(DEMO_DATA "/") + path, name, false, &member, &error);
  return member;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vt_fuzz::StartFileSystem();
  static const CWdMember terrain = DemoMember("Terrains/Teren1.dat", "Terrains\\Teren1.dat");
  static const CWdMember level = DemoMember("Levels/Demo.lnd", "Levels\\Demo.lnd");
  bool headed = data[0] & 1;
  std::string bytes = vt_fuzz::InputText(data + 1, size - 1);
  vt_fuzz::MountMembers({terrain, level,
                         vt_fuzz::IdentifiedMember("Levels\\Fuzz.mis", bytes, 3, headed ? kMissionFileKind : 0)});
  CLevelInfoEx info;
  ReadMissionInfo(vt_fuzz::MemberIdentity(3), &info, 0);
  return 0;
}
