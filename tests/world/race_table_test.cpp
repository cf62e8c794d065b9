// The race table: slots by race number, the later type of a number winning, numbers outside
// 0..255 left out, and the race texts through the translation hook.
#include "world/race_table.h"

#include <gtest/gtest.h>

#include "core/translation_hook.h"
#include "tests/support/str_print.h"
#include "tests/world/param_fixture.h"
#include "world/param_database.h"

namespace {

using vt_test::ParamTest;

// Builds small parameter files from text, loads them and looks at the race table each load leaves
// behind. The translation callback is global, so it is taken out again before the base class
// cleans up; otherwise Bracket would still answer in later tests.
class RaceTable : public ParamTest {
 protected:
  void TearDown() override {
    SetTranslationCallback(nullptr);
    ParamTest::TearDown();
  }
};

TEST_F(RaceTable, SlotsHoldRecordZeroOfTheLastTypeOfEachRace) {
  // A type 10 without a race counts as race 0, and the type 1 block is no race type, so its race 5
  // does not lengthen the table: the size is the highest race, 3, plus one.
  const char text[] =
      "type 10 race 3\nrecord FIRST_THREE\ncell 0 \"Old\"\n"
      "type 10\nrecord ZERO\ncell 0 \"Zero\"\n"
      "type 1 race 5\nrecord NOT_A_RACE\n"
      "type 10 race 3\nrecord THREE\ncell 0 \"Three\"\nrecord THREE_B\n";
  ASSERT_EQ(MountAndLoad({{"races.par", Par(1, text)}}), 1);
  EXPECT_EQ(GetRaceTableSize(), 4);
  // Counts the type 10 blocks, including the first one of race 3 whose slot was taken over by the
  // last.
  EXPECT_EQ(GetRaceTypeCount(), 3);
  EXPECT_EQ(GetRaceRecord(0), &Record("ZERO"));
  EXPECT_EQ(GetRaceRecord(1), nullptr);
  EXPECT_EQ(GetRaceRecord(2), nullptr);
  EXPECT_EQ(GetRaceRecord(3), &Record("THREE"));
  EXPECT_EQ(GetRaceRecord(4), nullptr);
  EXPECT_EQ(GetRaceRecord(-1), nullptr);

  // The next load rebuilds the table.
  ASSERT_EQ(MountAndLoad({{"other.par", Par(2, "type 10 race 1\nrecord ONE\n")}}), 1);
  EXPECT_EQ(GetRaceTableSize(), 2);
  EXPECT_EQ(GetRaceRecord(0), nullptr);
  EXPECT_EQ(GetRaceTypeCount(), 1);
}

TEST_F(RaceTable, NumbersOutsideTheRangeAndTypesWithoutRecordsAreLeftOut) {
  // -1 and 256 lie just outside the range, and 0x7FFFFFFF plus one would overflow a signed size.
  // Race 7 is in range but has no record zero to point to, so it is not counted either.
  const char text[] =
      "type 10 race -1\nrecord MINUS\n"
      "type 10 race 256\nrecord TOO_HIGH\n"
      "type 10 race 0x7FFFFFFF\nrecord HUGE\n"
      "type 10 race 7\n"
      "type 10 race 255\nrecord LAST\n";
  ASSERT_EQ(MountAndLoad({{"races.par", Par(1, text)}}), 1);
  EXPECT_EQ(GetRaceTableSize(), 256);
  EXPECT_EQ(GetRaceTypeCount(), 1);
  EXPECT_EQ(GetRaceRecord(255), &Record("LAST"));
  EXPECT_EQ(GetRaceRecord(7), nullptr);
}

// Puts the requested key in brackets, so a test sees both that the callback ran and which key it
// was given. Append takes a terminated string, hence the one-character string for each letter.
int Bracket(CWideStr& out, const char* key) {
  out = CWideStr(u"[");
  for (const char* p = key; *p; ++p) out.Append(std::u16string(1, static_cast<char16_t>(*p)).c_str());
  out.Append(u"]");
  return 1;
}

TEST_F(RaceTable, TextsAreTheTranslatedKeysOfTheRaceName) {
  // Cell 0 of NAMELESS is a number and not a text, so its key ends after the prefix.
  ASSERT_EQ(MountAndLoad({{"races.par", Par(1,
                                            "type 10 race 2\nrecord R\ncell 0 \"Kalder\"\n"
                                            "type 10 race 4\nrecord NAMELESS\ncell 0 5\n")}}),
            1);
  EXPECT_EQ(GetRaceText(2), u"translateRaceKalder") << "untranslated keys stand for themselves";
  SetTranslationCallback(Bracket);
  EXPECT_EQ(GetRaceText(2), u"[translateRaceKalder]");
  EXPECT_EQ(GetRaceFullText(2), u"[translateRaceFullKalder]");
  EXPECT_EQ(GetRaceText(4), u"[translateRace]") << "a race record without a name text";
  // The callback is still set here, so the missing brackets show that no key was looked up.
  EXPECT_EQ(GetRaceText(3), u"") << "no record";
  EXPECT_EQ(GetRaceFullText(300), u"");
}

}  // namespace
