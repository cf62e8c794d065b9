// The window stack and focus window, the dispatch of input to them, their tick and drawing, and
// the loading of the interface definition.
#include "gui/window_manager.h"

#include <algorithm>

#include "core/frame_state.h"
#include "graphics/renderer_ops.h"
#include "gui/gui_element.h"
#include "gui/gui_game_flow.h"
#include "gui/gui_services.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"

// Keeps the windows in one counted stack beside a counted focus window and its capture flag. Mouse
// events go to the capturing focus window or the topmost hit; keys go to the focus window or,
// without one, down the stack until a window answers. The dispatchers hold a reference while a
// handler runs, because handlers may push, remove or refocus windows. Ticking walks a snapshot in
// stack order, while drawing goes by layer first and stack index second.
uint8_t InterfaceSpinCounter = 0;

namespace {

constexpr uint8_t kSpinStep = 22;

CGuiPreviewFrameValues g_previewValues;

CRefArray<CGuiElement> g_stack;
CGuiElement* g_focus = nullptr;  // counted
int g_capture = 0;
// The tick's copy of the stack, kept between frames so that a tick allocates nothing.
CRefArray<CGuiElement> g_tickSnapshot;

int IndexOf(CGuiElement* window) {
  for (int i = g_stack.GetSize() - 1; i >= 0; --i)
    if (g_stack[i] == window) return i;
  return -1;
}

// Takes the window out of the stack's slots without releasing the stack's reference.
void Unlink(int index) {
  // Works on the raw slots so that no counts change. Removing index 0 of A, B, C gives B, C, C;
  // the last slot is nulled before the array shrinks, as the reference to C now belongs to slot 1.
  CGuiElement** data = g_stack.GetData();
  for (int i = index; i + 1 < g_stack.GetSize(); ++i) data[i] = data[i + 1];
  data[g_stack.GetSize() - 1] = nullptr;
  g_stack.SetSize(g_stack.GetSize() - 1);
}

// Puts a window whose reference the stack already holds back in at the index.
void Relink(CGuiElement* window, int index) { g_stack.InsertAt(index, window); }

// The window that gets a mouse event at the point: the capturing focus window, else the topmost hit.
CGuiElement* MouseWindow(int x, int y) {
  if (g_focus && g_capture) return g_focus;
  return WindowAtPoint(x, y);
}

using ButtonSlot = int (CGuiElement::*)(int, int, uint32_t);

int DispatchButton(ButtonSlot slot, int x, int y, uint32_t keys) {
  CRefPtr<CGuiElement> window = HoldRef(MouseWindow(x, y));
  if (!window) return 0;
  return (window.GetHeldObject()->*slot)(x, y, keys);
}

using KeySlot = int (CGuiElement::*)(uint32_t, uint32_t);

int DispatchKey(KeySlot slot, uint32_t key, uint32_t flags) {
  // The focus window's answer is final, even 0: no other window is asked.
  if (g_focus) {
    CRefPtr<CGuiElement> window = HoldRef(g_focus);
    return (window.GetHeldObject()->*slot)(key, flags);
  }
  for (int i = g_stack.GetSize() - 1; i >= 0; --i) {
    if (i >= g_stack.GetSize()) continue;  // a handler closed windows above
    CRefPtr<CGuiElement> window = HoldRef(g_stack[i]);
    if (window->GetVisualState() < 0) continue;
    if ((window.GetHeldObject()->*slot)(key, flags)) return 1;
  }
  return 0;
}

// The last world-hiding window met walking the layers upwards and each layer bottom to top.
void FindDrawStart(int* startLayer, int* startIndex, int* topLayer) {
  *startLayer = 0;
  *startIndex = 0;
  *topLayer = 0;
  for (int i = 0; i < g_stack.GetSize(); ++i) *topLayer = std::max(*topLayer, g_stack[i]->GetLayer());
  // Later matches overwrite earlier ones, so a higher layer beats a higher index: world-hiding
  // windows at layer 0, index 3 and at layer 2, index 1 give start layer 2, index 1.
  for (int layer = 0; layer <= *topLayer; ++layer)
    for (int i = 0; i < g_stack.GetSize(); ++i)
      if (g_stack[i]->GetLayer() == layer && g_stack[i]->HidesWorld()) {
        *startLayer = layer;
        *startIndex = i;
      }
}

}  // namespace

CRefArray<CGuiElement>& GuiWindowStack() { return g_stack; }
CGuiElement* GetFocusWindow() { return g_focus; }
int GetFocusCapture() { return g_capture; }

CGuiElement* WindowAtPoint(int x, int y) {
  // Goes by stack index alone; the layer plays no part here, unlike in drawing.
  for (int i = g_stack.GetSize() - 1; i >= 0; --i)
    if (g_stack[i]->HitTest(x, y)) return g_stack[i];
  return nullptr;
}

CGuiElement* ElementAtPoint(int x, int y) {
  CGuiElement* window = WindowAtPoint(x, y);
  if (!window) return nullptr;
  CGuiElement* element = window->ElementAt(x, y);
  return element ? element : window;
}

int DispatchMouseMove(int x, int y, uint32_t keys) {
  CRefPtr<CGuiElement> window = HoldRef(MouseWindow(x, y));
  if (!window) return kCursorNoWindow;
  int answer = window->OnMouseMove(x, y, keys);
  // 271 becomes 37 with a game mode object and 0 without; -1 becomes 0, and other answers pass
  // through.
  if (answer == kCursorAskGameMode) return GetGuiGameFlow().HasGameModeObject() ? kCursorGameMode : kCursorUnchanged;
  return answer == -1 ? kCursorUnchanged : answer;
}

int DispatchMouseWheel(int x, int y, int32_t a, int32_t b) {
  CRefPtr<CGuiElement> window = HoldRef(MouseWindow(x, y));
  return window ? window->OnMouseWheel(x, y, a, b) : 0;
}

int DispatchLButtonDown(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnLeftDown, x, y, k); }
int DispatchLButtonUp(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnLeftUp, x, y, k); }
int DispatchRButtonDown(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnRightDown, x, y, k); }
int DispatchRButtonUp(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnRightUp, x, y, k); }
int DispatchMButtonDown(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnMiddleDown, x, y, k); }
int DispatchMButtonUp(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnMiddleUp, x, y, k); }
int DispatchLButtonClick(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnLeftClick, x, y, k); }
int DispatchLButtonDblClk(int x, int y, uint32_t k) {
  return DispatchButton(&CGuiElement::OnLeftDoubleClick, x, y, k);
}
int DispatchRButtonClick(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnRightClick, x, y, k); }
int DispatchRButtonDblClk(int x, int y, uint32_t k) {
  return DispatchButton(&CGuiElement::OnRightDoubleClick, x, y, k);
}
int DispatchMButtonClick(int x, int y, uint32_t k) { return DispatchButton(&CGuiElement::OnMiddleClick, x, y, k); }
int DispatchMButtonDblClk(int x, int y, uint32_t k) {
  return DispatchButton(&CGuiElement::OnMiddleDoubleClick, x, y, k);
}

int DispatchKeyDown(uint32_t key, uint32_t flags) { return DispatchKey(&CGuiElement::OnKeyDown, key, flags); }
int DispatchKeyUp(uint32_t key, uint32_t flags) { return DispatchKey(&CGuiElement::OnKeyUp, key, flags); }

void SetFocusWindow(CGuiElement* window, int capture) {
  // For the same window just the capture changes, without OnFocus calls.
  if (window == g_focus) {
    g_capture = capture;
    return;
  }
  CRefPtr<CGuiElement> old(g_focus);  // the focus window's reference, released at the end
  if (window) window->AddRef();
  // The new state is complete before the OnFocus calls, so a handler that reads the focus or sets
  // it again works with current values.
  g_focus = window;
  g_capture = capture;
  if (old) old->OnFocus(0);
  if (window) window->OnFocus(1);
}

void PushWindow(CGuiElement* window) {
  int index = IndexOf(window);
  if (index >= 0) {
    // The stack's reference moves along with the window, so there is no AddRef: pushing A on A, B,
    // C gives B, C, A.
    Unlink(index);
    Relink(window, g_stack.GetSize());
    return;
  }
  window->AddRef();
  g_stack.Add(window);
}

void RemoveWindow(CGuiElement* window) {
  int index = IndexOf(window);
  if (index < 0) return;
  // Takes over the stack's reference, which Unlink leaves alone. It is released on return, so the
  // window outlives SetClosed and the release of the focus reference below.
  CRefPtr<CGuiElement> stackReference(window);
  window->SetClosed();
  Unlink(index);
  if (g_focus == window) {
    g_focus = nullptr;  // no OnFocus (0) for a window leaving the stack
    g_capture = 0;
    window->Release();
  }
}

void RemoveAllWindows() {
  while (g_stack.GetSize() > 0) RemoveWindow(g_stack[g_stack.GetSize() - 1]);
  g_stack.SetSize(0);
  // For a focus window that was not on the stack: RemoveWindow clears the focus just for windows
  // it finds there. This one does get its OnFocus (0).
  SetFocusWindow(nullptr, 0);
}

void InsertWindowAbove(CGuiElement* window, CGuiElement* reference) {
  if (!reference || window == reference) return;
  int index = IndexOf(window);
  if (index < 0) return;
  Unlink(index);
  // The reference is looked up after Unlink, which shifts the windows above the gap: moving A
  // above C in A, B, C leaves B, C, so C is at 1 and A goes in at 2.
  Relink(window, IndexOf(reference) + 1);  // not on the stack: -1 + 1, the bottom
}

void InsertWindowBelow(CGuiElement* window, CGuiElement* reference) {
  if (!reference || window == reference) return;
  int index = IndexOf(window);
  // Checked before Unlink: a window once unlinked has to go back in, or the stack's reference to
  // it is lost.
  if (index < 0 || IndexOf(reference) < 0) return;
  Unlink(index);
  Relink(window, IndexOf(reference));
}

int TickWindows() {
  // A snapshot with references: a handler that closes windows neither repeats nor skips a tick,
  // and a window closing itself lives until its tick returns.
  const int count = g_stack.GetSize();
  // The snapshot is shared, so an OnTimer handler must not lead to a nested TickWindows.
  g_tickSnapshot.SetSize(count);
  for (int i = 0; i < count; ++i) {
    g_stack[i]->AddRef();
    g_tickSnapshot[i] = g_stack[i];
  }
  const uint32_t frame = FrameCounter();
  // A window removed earlier in this tick gets no OnTimer, and one pushed during it waits for the
  // next.
  for (int i = count - 1; i >= 0; --i)
    if (IndexOf(g_tickSnapshot[i]) >= 0) g_tickSnapshot[i]->OnTimer(frame);
  g_tickSnapshot.SetSize(0);
  return 0;
}

void AdvancePreviewSpin() { InterfaceSpinCounter = static_cast<uint8_t>(InterfaceSpinCounter + kSpinStep); }

const CGuiPreviewFrameValues& InterfacePreviewValues() { return g_previewValues; }

void DrawWindows() {
  AdvancePreviewSpin();
  CGuiPreviewFrameValues& values = g_previewValues;
  values = {};
  uint32_t selectors[2] = {};
  GetGuiGameFlow().InterfaceFrameSelectors(selectors);
  // Splits each selector, low half first: 0x00020001 in selectors[0] gives 1 and 2, and
  // selectors[1] fills entries 2 and 3.
  for (int i = 0; i < 4; ++i) values.frameSelectors[i] = static_cast<uint16_t>(selectors[i / 2] >> (16 * (i % 2)));
  values.spinPhase = InterfaceSpinCounter;
  values.variantKey = 0;
  GetGuiServices().SetPreviewFrameValues(values);
  int startLayer = 0, startIndex = 0, topLayer = 0;
  FindDrawStart(&startLayer, &startIndex, &topLayer);
  // Windows below the start index are left out in the start layer alone; higher layers are drawn
  // from index 0.
  for (int layer = startLayer; layer <= topLayer; ++layer)
    for (int i = layer == startLayer ? startIndex : 0; i < g_stack.GetSize(); ++i)
      if (g_stack[i]->GetLayer() == layer) g_stack[i]->Draw(0);
  if (RendererOps.RenderSetTextureFilter) RendererOps.RenderSetTextureFilter(1, 0);  // no device: nothing
}

int LoadInterface(const char* name) {
  // Tested first so that an unknown name leaves windows and resources as they are; past this point
  // the old interface is dropped even if reading the new one fails.
  if (!FindInterfaceDefinition(name)) return 0;
  RemoveAllWindows();
  FreeInterfaceResources();
  FreeTempWideBuffer();
  return ReadInterfaceDefinition(name);
}
