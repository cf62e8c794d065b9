// Dialog templates of either layout read into a new window each time; the controls they make
// find no interface skins loaded (as before the interface definition is read).
#include <cstddef>
#include <cstdint>

#include "core/object_base.h"
#include "gui/gui_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* window = new CGuiWindow;
  window->CreateFromTemplateBytes(data, size, nullptr, "fuzz");
  window->Release();
  return 0;
}
