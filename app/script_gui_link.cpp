// The script interface's message boxes opened as the toolkit's modal boxes with the default
// handler (a click closes the box).
#include "app/script_gui_link.h"

#include "gui/message_box.h"
#include "scriptapi/script_neighbours.h"

namespace {

class CScriptGuiLink : public CScriptGui {
 public:
  void MessageBoxGui(const char16_t* text, uint32_t type, int raise) override {
    ::MessageBoxGui(text, type, nullptr, nullptr, nullptr, nullptr, raise);
  }
};

CScriptGuiLink g_link;

}  // namespace

void InstallScriptGuiLink() { SetScriptGui(&g_link); }
