// Interface definition files found by name in a mounted archive and read into the interface
// tables, which are emptied again after each input. The sound list asks the GUI services for
// its samples, so recording ones stand in.
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/gui_recorders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vt_test::RecordingGuiServices* services = new vt_test::RecordingGuiServices;
  services->log.clear();
  vt_fuzz::StartFileSystem();
  const char* name = "Interface\\Fuzz.dat";
  vt_fuzz::MountMembers(
      {vt_fuzz::IdentifiedMember(name, vt_fuzz::InputText(data, size), 1, kInterfaceFileKind)});
  ReadInterfaceDefinition(name);
  FreeInterfaceResources();
  return 0;
}
