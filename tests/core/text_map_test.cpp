// The text table's translations and the placeholders of FormatText.
#include "core/text_map.h"

#include <gtest/gtest.h>

#include "core/format_text.h"
#include "core/translation_hook.h"
#include "tests/support/str_print.h"

namespace {

// Runs the text table, its look-ups and FormatText against one table shared by the whole process.
// Cases enter texts through SetAt or a first translation, then read them back by keys in differing
// letter case. TearDown destroys the table and clears the hook, so neither entries nor an
// installed TranslateTo reach the next case.
class TextMap : public ::testing::Test {
 protected:
  void TearDown() override {
    DestroyTextMap();
    SetTranslationCallback(nullptr);
  }
};

TEST_F(TextMap, KnownKeysShareTheirTextInAnyLetterCase) {
  GetTextMap().SetAt("translateMainWndTitle", u"Vantorra");
  const CWideStr& stored = *GetTextMap().Lookup("translateMainWndTitle");
  for (const char* key : {"translateMainWndTitle", "TRANSLATEMAINWNDTITLE", "translatemainwndtitle"}) {
    CWideStr out;
    EXPECT_EQ(TranslateTo(out, key), 1) << key;
    EXPECT_EQ(out, u"Vantorra") << key;
    EXPECT_EQ(out.GetBuffer(), stored.GetBuffer()) << "shared, not copied";
    EXPECT_EQ(HasTranslation(key), 1) << key;
    // Compares addresses, not text: TranslateKey must hand out the table's own characters.
    EXPECT_EQ(TranslateKey(key), stored.c_str()) << key;
  }
  GetTextMap().SetAt("TranslateMainWndTitle", u"Other");
  EXPECT_EQ(GetTextMap().GetCount(), 1) << "a key in another case replaces the text";
  EXPECT_EQ(*GetTextMap().Lookup("translatemainwndtitle"), u"Other");
}

TEST_F(TextMap, MissingKeysAreEnteredAsThemselves) {
  CWideStr out;
  EXPECT_EQ(LookupTranslation(out, "translateNothing"), 0);
  EXPECT_EQ(out, u"");
  EXPECT_EQ(HasTranslation("translateNothing"), 0) << "a look-up enters nothing";

  // The d is spelled \x64 because a plain d would be taken as another hex digit of \xF3.
  EXPECT_EQ(TranslateTo(out, "translate\xA3\xF3\x64\x9F"), 0);  // code-page letters
  EXPECT_EQ(out, u"translate\u0141\u00F3d\u017A");
  EXPECT_EQ(TranslateTo(out, "TRANSLATE\xA3\xF3\x44\x9F"), 1) << "entered by the first translation";
  // The spelling entered first is kept, although this call asked in capitals.
  EXPECT_EQ(out, u"translate\u0141\u00F3d\u017A");

  const char16_t* text = TranslateKey("translateOther");
  EXPECT_EQ(std::u16string_view(text), u"translateOther");
  EXPECT_EQ(TranslateKey("translateother"), text);
  EXPECT_EQ(LookupTranslation(out, "translateOther"), 1);
  // Only the two translated keys count; translateNothing was merely looked up.
  EXPECT_EQ(GetTextMap().GetCount(), 2);
}

TEST_F(TextMap, OnlyAnEmptyTableTakesABucketCount) {
  EXPECT_EQ(GetTextMap().GetTable().GetBucketCount(), 17);
  GetTextMap().InitHashTable(1511);
  EXPECT_EQ(GetTextMap().GetTable().GetBucketCount(), 1511);
  GetTextMap().SetAt("key", u"text");
  // With an entry in the table the call is ignored, and the entry below can still be found.
  GetTextMap().InitHashTable(17);
  EXPECT_EQ(GetTextMap().GetTable().GetBucketCount(), 1511);
  EXPECT_EQ(HasTranslation("KEY"), 1);
}

// With the default hook a key's text is the key itself, so the cases write texts as keys.
TEST_F(TextMap, FormatTextFillsPlaceholders) {
  // A null second leaves one argument, so <%1> gives <null>. 4294967296 is 2^32 and would wrap to
  // index 0 in 32 bits, wrongly giving "a". A placeholder cut off by the end of the text is
  // dropped, while a malformed one before it is copied.
  struct Case {
    const char* text;
    const char16_t* first;
    const char16_t* second;
    const char16_t* expected;
  } cases[] = {
      {"<%1> <%0>", u"three", u"five", u"five three"},
      {"<%1> <%0>", u"three", nullptr, u"<null> three"},
      {"<%0>", nullptr, nullptr, u"<null>"},
      {"<%0><%0>-<%00>", u"ab", nullptr, u"abab-ab"},
      {"<%12>", u"a", u"b", u"<null>"},
      {"<%99999999999999999999999>", u"a", u"b", u"<null>"},
      {"<%4294967296>", u"a", u"b", u"<null>"},
      {"<%a <%1x a<b", u"a", u"b", u"<%a <%1x a<b"},
      {"<<%0> <> %0> <%>", u"a", nullptr, u"<<%0> <> %0> <%>"},
      {"ends <%12", u"a", nullptr, u"ends "},
      {"ends <%", u"a", nullptr, u"ends "},
      {"ends <", u"a", nullptr, u"ends "},
      {"", u"a", nullptr, u""},
      {"<%0>", u"", nullptr, u""},
  };
  for (const Case& c : cases) {
    // Old contents show that the result replaces the string, even when the text is empty.
    CWideStr out = u"old";
    FormatText(out, c.text, c.first, c.second, nullptr);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST_F(TextMap, FormatTextTranslatesThroughTheHook) {
  SetTranslationCallback(TranslateTo);
  GetTextMap().SetAt("translateScore", u"<%0> scored <%1> points");
  CWideStr out;
  // The result has 3000 + 17 characters, so a long argument must not be cut.
  std::u16string longName(3000, u'x');
  FormatText(out, "translateScore", longName.c_str(), u"12", nullptr);
  EXPECT_EQ(out, (longName + u" scored 12 points").c_str());
  // The missing key becomes its own text first, and its placeholder is then filled.
  FormatText(out, "translateUnknown <%0>", u"a", nullptr);
  EXPECT_EQ(out, u"translateUnknown a");
}

}  // namespace
