// The translation hook, the key itself until the language tables install theirs.
#include "core/translation_hook.h"

#include "core/str_convert.h"

namespace {

TranslationCallback g_hook = AssignNarrowToWide;

}  // namespace

void SetTranslationCallback(TranslationCallback hook) { g_hook = hook ? hook : AssignNarrowToWide; }

TranslationCallback GetTranslationCallback() { return g_hook; }

int TranslateThroughHook(CWideStr& out, const char* key) { return g_hook(out, key); }
