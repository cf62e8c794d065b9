// Texts of text keys with numbered placeholders filled in.
#pragma once

#include "core/str.h"

// Placeholder numbers from this one on all name missing arguments, so no count can overflow.
constexpr int kPlaceholderNumberCap = 1000000;

// Translates the key through the translation hook and replaces each placeholder "<%N>" (N
// decimal, counted from 0) by argument N, or by "<null>" when the list ends (a null pointer) at
// or before N. Anything that does not complete a placeholder is copied as it stands; a
// placeholder still open at the end of the text is dropped.
void FormatText(CWideStr& out, const char* key, ...) __attribute__((sentinel));
