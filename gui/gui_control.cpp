// The control base's own behaviour of the slots a window calls on its children.
#include "gui/gui_control.h"

CGuiElement* CGuiControl::GetParent() { return parent; }
CGuiControl* CGuiControl::MatchId(int32_t wanted) { return id == wanted ? this : nullptr; }
int CGuiControl::OnMnemonic(int) { return 0; }

const CWideStr& CGuiControl::GetText() {
  static const CWideStr empty;
  return empty;
}

int CGuiControl::SetText(const char16_t*) { return 0; }

int LowerGuiCharacter(int c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}
