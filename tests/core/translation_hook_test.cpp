// The translation hook: the key itself by default, replaceable.
#include "core/translation_hook.h"

#include <gtest/gtest.h>

#include "core/str_convert.h"
#include "tests/support/str_print.h"

namespace {

// Covers the process-wide hook that TranslateThroughHook calls: the default, a replacement and the
// reset.
int Shout(CWideStr& out, const char* key) {
  out = u"SHOUT";
  return 1;
}

TEST(TranslationHook, DefaultIsTheKeyItselfAndCanBeReplaced) {
  EXPECT_EQ(GetTranslationCallback(), &AssignNarrowToWide);
  CWideStr out;
  EXPECT_EQ(TranslateThroughHook(out, "translateMainWndTitle"), 1);
  EXPECT_EQ(out, u"translateMainWndTitle");
  SetTranslationCallback(Shout);
  TranslateThroughHook(out, "translateMainWndTitle");
  EXPECT_EQ(out, u"SHOUT");
  // Null restores the default instead of leaving no hook, so byte A3 is converted to U+0141 again.
  SetTranslationCallback(nullptr);
  TranslateThroughHook(out, "translate\xA3");
  EXPECT_EQ(out, u"translate\u0141");
}

}  // namespace
