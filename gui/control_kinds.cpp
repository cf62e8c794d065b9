// The control kinds of dialog template items: each class code creates and initialises its
// control as a child of the window.
#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "gui/controls/anim_button.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/edit_control.h"
#include "gui/controls/list_box.h"
#include "gui/controls/picture_control.h"
#include "gui/controls/progress_bar.h"
#include "gui/controls/range_control.h"
#include "gui/controls/static_control.h"
#include "gui/controls/tab_control.h"
#include "gui/controls/video_control.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Turns the class code of a dialog item into a control object hung on the window. CreateControl
// picks the type by code, and MakeControl builds it, runs the initialiser it is given and lets go
// of its own reference, so afterwards the control lives by the references others hold. Text goes
// three ways: buttons and statics get it translated, pictures and videos get it as it stands, and
// the other kinds do not receive it.
enum : int {
  eKindTrackBar = 0,
  eKindProgressBar = 1,
  eKindTabControl = 2,
  eKindPicture = 3,
  eKindVideo = 4,
  eKindAnimButton = 5,
  // From here on the values are the class atoms that Win32 dialog templates use for the standard
  // controls, so they must keep these numbers.
  eKindButton = 0x80,
  eKindEdit = 0x81,
  eKindStatic = 0x82,
  eKindListBox = 0x83,
  eKindScrollBar = 0x84,
  eKindComboBox = 0x85,
};

// The text of a button or static: the item text is a text key.
CWideStr TranslatedKey(const CWideStr& key) {
  // Kept in a named variable so that the pointer passed to the hook stays valid during the call.
  const CNarrowStr narrow = WideToNarrow(key);
  CWideStr out;
  TranslateThroughHook(out, narrow.c_str());
  return out;
}

// Initialises the made control (the window then holds it) and drops the maker's reference.
template <class T, class Init>
void MakeControl(Init init) {
  T* control = new T;
  init(control);
  // Must come after Init: until the window holds the control, this is its one reference, and
  // releasing it would destroy the object.
  control->Release();
}

}  // namespace

// Returns 1 for a known code and 0 for any other; what the control's own Init returns is not
// passed on.
int CGuiWindow::CreateControl(int code, const CGuiRect& r, uint32_t s, uint32_t exStyle, int32_t controlId, int32_t,
                              const CWideStr& text) {
  switch (code) {
    case eKindTrackBar:
      // The captures by reference hold because MakeControl calls the lambda before it returns.
      MakeControl<CGuiTrackBar>([&](CGuiTrackBar* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindProgressBar:
      MakeControl<CGuiProgressBar>([&](CGuiProgressBar* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindTabControl:
      MakeControl<CGuiTabControl>([&](CGuiTabControl* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindPicture:
      MakeControl<CGuiTexControl>([&](CGuiTexControl* c) { c->Init(text.c_str(), s, exStyle, r, this, controlId); });
      return 1;
    case eKindVideo:
      MakeControl<CGuiVideoControl>(
          [&](CGuiVideoControl* c) { c->Init(text.c_str(), nullptr, s, exStyle, r, this, controlId); });
      return 1;
    case eKindAnimButton:
      MakeControl<CGuiAnimButton>([&](CGuiAnimButton* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindButton:
      MakeControl<CGuiButton>(
          [&](CGuiButton* c) { c->InitW(TranslatedKey(text).c_str(), s, r, this, controlId, nullptr); });
      return 1;
    case eKindEdit:
      MakeControl<CGuiEdit>([&](CGuiEdit* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindStatic:
      MakeControl<CGuiStatic>(
          [&](CGuiStatic* c) { c->InitW(TranslatedKey(text).c_str(), s, r, this, controlId, nullptr); });
      return 1;
    case eKindListBox:
      MakeControl<CGuiListBox>([&](CGuiListBox* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindScrollBar:
      MakeControl<CGuiScrollBar>([&](CGuiScrollBar* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    case eKindComboBox:
      MakeControl<CGuiComboBox>([&](CGuiComboBox* c) { c->Init(s, r, this, controlId, nullptr); });
      return 1;
    default:
      return 0;
  }
}
