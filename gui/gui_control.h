// The base of the controls a window holds: their parent, id and the slots a window calls on
// its children (id match, mnemonic, text).
#pragma once

#include <cstdint>

#include "core/str.h"
#include "gui/gui_element.h"

class CGuiControl : public CGuiElement {
 public:
  CGuiElement* GetParent() override;                // 6
  virtual CGuiControl* MatchId(int32_t wanted);     // 45
  virtual int OnMnemonic(int character);            // 46
  virtual const CWideStr& GetText();                // 47
  virtual int SetText(const char16_t* text);        // 48

  CGuiElement* parent = nullptr;  // not counted: the parent holds the child
  int32_t id = 0;
};

// The lower-case form of a mnemonic character (Latin-1 and basic Cyrillic letters; others as
// they are).
int LowerGuiCharacter(int c);
