// The one replaceable translation of text keys into wide text.
#pragma once

#include "core/str.h"

// Stores the text of the key in `out`; returns 1 when the key had a translation.
using TranslationCallback = int (*)(CWideStr& out, const char* key);

// Installs the hook; null puts back the default, AssignNarrowToWide (the key itself as text).
void SetTranslationCallback(TranslationCallback hook);
TranslationCallback GetTranslationCallback();

// Translates the key through the installed hook.
int TranslateThroughHook(CWideStr& out, const char* key);
