// The input-method contexts: the program's active one and its enabled flag, each window's hidden
// composition line and candidate list, activation by edits and the keys taken while open.
#include "gui/ime_context.h"

#include "gui/controls/list_box.h"
#include "gui/controls/static_control.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"

namespace {

constexpr uint32_t kPopupBorder = 0x80000000 | 0x00800000;  // WS_POPUP (also: pixels) | WS_BORDER

CGuiImeContext* g_active = nullptr;
int g_enabled = 0;
// There is no input method on this platform: it is never open.
constexpr int kOpenStatus = 0;

void Hide(CGuiControl* control) {
  if (control) control->ShowControl(0);
}

// Made with the window as parent, then kept by the context alone, out of the window's children
// (they are never shown, and the dialog's child order stays as its template made it).
template <class T>
T* Adopt(T* control, CGuiWindow* window) {
  if (window) window->RemoveChild(control);
  return control;
}

}  // namespace

CGuiImeContext::~CGuiImeContext() {
  Deactivate();
  if (g_active == this) g_active = nullptr;
  ReleaseCountedRef(candidateList);
  ReleaseCountedRef(compositionLine);
}

void CGuiImeContext::Activate(CGuiElement* edit) {
  activeEdit = edit;
  previousEdit = nullptr;
  g_enabled = 1;
  g_active = this;
  Hide(compositionLine);
  Hide(candidateList);
}

CGuiElement* CGuiImeContext::Deactivate() {
  Hide(compositionLine);
  Hide(candidateList);
  previousEdit = activeEdit;
  activeEdit = nullptr;
  if (g_active == this) {
    g_active = nullptr;
    g_enabled = 0;
  }
  return previousEdit;
}

int CGuiImeContext::TakeKey(uint32_t key, uint32_t modifiers) {
  if (!g_enabled || !kOpenStatus) return 0;
  lastKey = key;
  lastModifiers = modifiers;
  return 1;
}

int CGuiImeContext::OnListNotify(CGuiElement* list, uint32_t) {
  return list && list == static_cast<CGuiElement*>(candidateList) ? 1 : 0;
}

CGuiImeContext* CreateImeContext(CGuiWindow* window) {
  auto* context = new CGuiImeContext;
  context->window = window;
  CGuiSkin* lineSkin = GetInterfaceSkin(kCompositionSkin);
  const CGuiFont* font = GetPartFont(FindSkinPart(lineSkin, 0));
  const int lineHeight = font ? font->RowHeight() : 0;
  auto* line = new CGuiStatic;
  if (line->InitW(u"fdgfdg", kPopupBorder, {0, 0, 300, lineHeight}, window, kCompositionLineId, lineSkin))
    context->compositionLine = Adopt(line, window);
  else
    line->Release();
  auto* list = new CGuiListBox;
  if (list->Init(kPopupBorder, {0, 21, 100, 300}, window, kCandidateListId, nullptr))
    context->candidateList = Adopt(list, window);
  else
    list->Release();
  return context;
}

CGuiImeContext* ActiveImeContext() { return g_active; }
int ImeEnabled() { return g_enabled; }
int ImeOpenStatus() { return kOpenStatus; }
