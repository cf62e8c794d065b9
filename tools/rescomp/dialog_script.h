// The values of dialog blocks in resource scripts: numbers, style expressions of named
// constants, and the class words of the standard controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rescomp {

// A decimal or 0x hexadecimal number, optionally negative, within minimum..maximum.
bool ScriptNumber(std::string_view word, int64_t minimum, int64_t maximum, int64_t* value);

// "A | B | 0x10": named style constants and numbers joined by "|" (spaces allowed). False
// with the first unknown part in *unknown.
bool StyleExpression(std::string_view expression, uint32_t* value, std::string* unknown);

// The atom of BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR and COMBOBOX (0x80 .. 0x85), or -1.
int StandardClassAtom(std::string_view word);

}  // namespace rescomp
