// The script interface's message boxes opened as the toolkit's modal boxes with the default
// handler (a click closes the box), their text on the console too, so a headless run's log shows
// it.
#include "app/script_gui_link.h"

#include "core/console.h"
#include "core/str_convert.h"
#include "gui/message_box.h"
#include "scriptapi/script_neighbours.h"

namespace {

class CScriptGuiLink : public CScriptGui {
 public:
  void MessageBoxGui(const char16_t* text, uint32_t type, int raise) override {
    if (GetConsole()) GetConsole()->Print("%s", WideToNarrow(text ? text : u"").c_str());
    ::MessageBoxGui(text, type, nullptr, nullptr, nullptr, nullptr, raise);
  }
};

CScriptGuiLink g_link;

}  // namespace

void InstallScriptGuiLink() { SetScriptGui(&g_link); }
