// The GUI toolkit's start-up service.
#include "gui/gui_startup.h"

#include "gui/interface_tables.h"

namespace {

// Forwards both start-up calls to the global functions of the same names, where :: keeps each
// method from calling itself, through one instance made on first use.
class CProgramGuiStartup : public CGuiStartup {
 public:
  void CloseInterfaceRegistry() override { ::CloseInterfaceRegistry(); }
  void FreeInterfaceResources() override { ::FreeInterfaceResources(); }
};

}  // namespace

CGuiStartup* ProgramGuiStartup() {
  static CGuiStartup* startup = new CProgramGuiStartup;
  return startup;
}
