// Interface definition files found by name in a mounted archive and read into the interface
// tables, which are emptied again after each input.
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt_fuzz::StartFileSystem();
  const char* name = "Interface\\Fuzz.dat";
  vt_fuzz::MountMembers(
      {vt_fuzz::IdentifiedMember(name, vt_fuzz::InputText(data, size), 1, kInterfaceFileKind)});
  ReadInterfaceDefinition(name);
  FreeInterfaceResources();
  return 0;
}
