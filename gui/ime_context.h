// The input-method context every window owns: which edit of the window has the input method.
// This least form keeps the active edit; the composition line and candidate list come later.
#pragma once

#include <cstdint>

#include "core/object_base.h"

class CGuiElement;
class CGuiWindow;

class CGuiImeContext : public CRefCounted {
 public:
  ~CGuiImeContext() override;

  // The edit gains the input method; this context becomes the program's active one.
  void Activate(CGuiElement* edit);
  // The active edit gives it up (it becomes the previous edit); returns it.
  CGuiElement* Deactivate();
  // A list box's notification: 1 when the context takes it for its candidate list (the list
  // then hides); this form has no candidate list and takes none.
  int OnListNotify(CGuiElement* list, uint32_t code);

  CGuiWindow* window = nullptr;        // not counted: the window holds the context
  CGuiElement* activeEdit = nullptr;   // not counted: a child of the window
  CGuiElement* previousEdit = nullptr;
};

// A new context for the window (one reference, the window's).
CGuiImeContext* CreateImeContext(CGuiWindow* window);
// The context whose edit has the input method, or null.
CGuiImeContext* ActiveImeContext();
