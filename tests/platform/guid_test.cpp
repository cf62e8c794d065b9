// Identifiers: version and variant bits, uniqueness, and the text form.
#include "platform/guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The 100 identifiers go into a set keyed by their bytes, so a repeat would leave it smaller than
// 100.
TEST(Guid, NewOnesAreVersionFourAndDiffer) {
  std::set<std::array<uint8_t, 16>> seen;
  for (int i = 0; i < 100; ++i) {
    pal::Guid g;
    ASSERT_TRUE(pal::NewGuid(&g));
    // The third field is stored low byte first, so the version digit is the upper half of byte 7
    // and not of byte 6.
    EXPECT_EQ(g.bytes[7] >> 4, 4);
    // The top two bits of byte 8 are binary 10, which is 2 after the shift.
    EXPECT_EQ(g.bytes[8] >> 6, 2);
    std::string text = pal::GuidText(g);
    // Index 15 follows the brace, eight digits, a dash, four digits and a dash: 1 + 8 + 1 + 4 + 1.
    EXPECT_EQ(text[15], '4');  // the version shows as the third field's first digit
    seen.insert(g.bytes);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Guid, TextPrintsTheFirstThreeFieldsAsNumbers) {
  struct Case {
    std::array<uint8_t, 16> bytes;
    const char* text;
  };
  // The first three fields are read low byte first, so 00 01 02 03 prints as 03020100; the last
  // eight bytes print in stored order.
  const Case cases[] = {
      {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
       "{03020100-0504-0706-0809-0A0B0C0D0E0F}"},
      {{0xBA, 0x28, 0x4E, 0x1B, 0xA1, 0x2F, 0xD2, 0x11, 0x88, 0x3F, 0xB9, 0xA7, 0x61, 0xBD, 0xE3, 0xFB},
       "{1B4E28BA-2FA1-11D2-883F-B9A761BDE3FB}"},
      {{}, "{00000000-0000-0000-0000-000000000000}"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
  };
  for (const Case& c : cases) EXPECT_EQ(pal::GuidText({c.bytes}), c.text);
}

TEST(Guid, NameIdentitiesNeverChangeAndTellNamesAndOccurrencesApart) {
  // Profiles store these: the value of a name is fixed for good.
  EXPECT_EQ(pal::GuidText(pal::NameGuid("Pad", 0)), "{3BB9B7AA-BCB7-7A86-E957-DC7DB19A5DDC}");
  std::set<std::array<uint8_t, 16>> seen;
  for (const char* name : {"", "Pad", "Pad ", "pad"}) {
    // An occurrence of 256 would equal 0 if just its low byte went into the identity.
    for (int occurrence : {0, 1, 256}) {
      pal::Guid g = pal::NameGuid(name, occurrence);
      EXPECT_NE(g.bytes, pal::Guid().bytes);
      EXPECT_EQ(g.bytes, pal::NameGuid(name, occurrence).bytes);
      seen.insert(g.bytes);
    }
  }
  // Four names times three occurrences; the trailing space and the letter case must both count.
  EXPECT_EQ(seen.size(), 12u);
}

}  // namespace
