// The input-method context every window owns: which edit of the window has the input method,
// its hidden composition line and candidate list, and the keys it takes while the input method
// is open. This platform has no input method: the open status stays 0 and no key is taken.
#pragma once

#include <cstdint>

#include "core/object_base.h"

class CGuiElement;
class CGuiListBox;
class CGuiStatic;
class CGuiWindow;

constexpr int kCompositionSkin = 222;
constexpr int32_t kCompositionLineId = 0x1231231;
constexpr int32_t kCandidateListId = 0x231231;

class CGuiImeContext : public CRefCounted {
 public:
  ~CGuiImeContext() override;

  // The edit gains the input method; this context becomes the program's active one.
  void Activate(CGuiElement* edit);
  // The active edit gives it up (it becomes the previous edit); returns it.
  CGuiElement* Deactivate();
  // While an edit has the input method and it is open: records the key and returns 1.
  int TakeKey(uint32_t key, uint32_t modifiers);
  // A list box's notification: 1 when the list is this context's candidate list (the list then
  // hides), else 0.
  int OnListNotify(CGuiElement* list, uint32_t code);

  CGuiListBox* candidateList = nullptr;   // counted
  CGuiStatic* compositionLine = nullptr;  // counted
  CGuiWindow* window = nullptr;           // not counted: the window holds the context
  CGuiElement* activeEdit = nullptr;      // not counted: a child of the window
  CGuiElement* previousEdit = nullptr;
  uint32_t lastKey = 0;
  uint32_t lastModifiers = 0;
};

// A new context for the window (one reference, the window's).
CGuiImeContext* CreateImeContext(CGuiWindow* window);
// The context whose edit has the input method, or null.
CGuiImeContext* ActiveImeContext();
// Whether an edit has the input method, and whether the input method is open (never here).
int ImeEnabled();
int ImeOpenStatus();
