// The least input-method context: the active and previous edit, and the program's active context.
#include "gui/ime_context.h"

namespace {

CGuiImeContext* g_active = nullptr;

}  // namespace

CGuiImeContext::~CGuiImeContext() {
  Deactivate();
  if (g_active == this) g_active = nullptr;
}

void CGuiImeContext::Activate(CGuiElement* edit) {
  activeEdit = edit;
  previousEdit = nullptr;
  g_active = this;
}

CGuiElement* CGuiImeContext::Deactivate() {
  previousEdit = activeEdit;
  activeEdit = nullptr;
  if (g_active == this) g_active = nullptr;
  return previousEdit;
}

int CGuiImeContext::OnListNotify(CGuiElement*, uint32_t) { return 0; }

CGuiImeContext* CreateImeContext(CGuiWindow* window) {
  auto* context = new CGuiImeContext;
  context->window = window;
  return context;
}

CGuiImeContext* ActiveImeContext() { return g_active; }
