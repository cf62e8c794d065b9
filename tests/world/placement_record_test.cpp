// Placement records: the stored form and its refusals, records taken from objects, copies, the
// class flags of saved units, and the display text of a record.
#include "world/placement_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "core/text_map.h"
#include "core/translation_hook.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/support/str_print.h"
#include "tests/world/object_fixture.h"

namespace {

using vt_test::CountedText;
using vt_test::Dword;
using vt_test::ObjectTest;

// The bytes of a saved record. Tests also compare records through this, since equal bytes mean
// equal stored fields.
std::string Saved(CPlacementRecord& record) {
  return vt_test::WrittenBytes([&](CStream& out) { EXPECT_EQ(record.Save(out), 1); });
}

// Loads the bytes into the record; the stream's error code.
int32_t LoadInto(CPlacementRecord& record, const std::string& bytes, int* result = nullptr) {
  return vt_test::ReadBytes(bytes, [&](CStream& in) {
    int loaded = record.Load(in);
    if (result) *result = loaded;
  });
}

// A stored wide string is its length in characters, then two bytes for each, low byte first. The
// third character of the name used below, U+00E4, becomes E4 00.
std::string Wide(const std::u16string& text) {
  std::string bytes = Dword(static_cast<uint32_t>(text.size()));
  for (char16_t c : text) bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// The stored layout of an empty record: two numbers of -1, an empty type name, three zeros,
// another -1, the 16 bytes of the identity, eight empty item names (main and sub for four slots),
// an empty wide name, and the choices' count and grow step. That is 28 + 16 + 32 + 12 = 88 bytes.
const std::string kDefaultRecord = Dword(-1) + Dword(-1) + Dword(0) + Dword(0) + Dword(0) + Dword(0) +
                                   Dword(-1) + std::string(16, '\0') + std::string(8 * 4, '\0') + Dword(0) +
                                   Dword(0) + Dword(0);

class PlacementRecord : public ObjectTest {
 protected:
  // A record with every field set.
  void FillAll(CPlacementRecord& record) {
    record.placementNumber = 7;
    record.valueB = 8;
    record.type = Type("TANK");
    record.classFlags = 0x21;
    record.valueC = 9;
    record.valueD = 10;
    record.valueE = 11;
    record.scriptIdentity = Identity(0x50);
    // Slots 0 and 2 stay empty, so the tests see that gaps between filled slots are kept in place.
    record.equipment[1] = {Type("CANNON"), Type("SCOPE")};
    record.equipment[3].main = Type("FLAK");
    record.name = u"Br\u00e4u";
    // Inserted with the larger key first; the sorted insert puts 6 before 30, and they are stored
    // in that order.
    record.choices.InsertSorted({30, 2});
    record.choices.InsertSorted({6, 1});
  }
};

TEST_F(PlacementRecord, ADefaultRecordIsStoredAsDefaultsAndReadBack) {
  CPlacementRecord record;
  EXPECT_EQ(Saved(record), kDefaultRecord);
  CPlacementRecord loaded;
  // Filled before loading, so that a field the load forgot to overwrite would show up in the
  // comparison.
  FillAll(loaded);
  EXPECT_EQ(LoadInto(loaded, kDefaultRecord), eStreamOk);
  EXPECT_EQ(loaded.type, -1);
  // An empty slot has -1 in both handles, which add up to -2.
  for (const CEquipmentPair& pair : loaded.equipment) EXPECT_EQ(pair.main + pair.sub, -2);
  EXPECT_TRUE(loaded.name.IsEmpty());
  EXPECT_EQ(loaded.choices.GetSize(), 0);
  EXPECT_EQ(Saved(loaded), kDefaultRecord);
}

TEST_F(PlacementRecord, EveryFieldIsStoredInOrderAndReadBackTheSame) {
  CPlacementRecord record;
  FillAll(record);
  std::string none = Dword(0);
  // Types are stored by name and not by handle, because a handle is only good for the database
  // loaded at the time.
  std::string expected =
      Dword(7) + Dword(8) + CountedText("TANK") + Dword(0x21) + Dword(9) + Dword(10) + Dword(11);
  for (int i = 0; i < 16; ++i) expected += static_cast<char>(0x50 + i);
  // Each slot is stored as main, then sub, with an empty name for none: slot 1 has both items,
  // slot 3 only the main one.
  expected +=
      none + none + CountedText("CANNON") + CountedText("SCOPE") + none + none + CountedText("FLAK") + none;
  expected += Wide(u"Br\u00e4u") + Dword(2) + Dword(0) + Dword(6) + Dword(1) + Dword(30) + Dword(2);
  std::string bytes = Saved(record);
  EXPECT_EQ(bytes, expected);

  CPlacementRecord loaded;
  EXPECT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(loaded.equipment[1].sub, Type("SCOPE"));
  EXPECT_EQ(loaded.name, CWideStr(u"Br\u00e4u"));
  EXPECT_EQ(Saved(loaded), bytes);
}

// A stored name that the database doesn't know becomes -1 and is no error. Each name is looked up
// by itself: slot 1 keeps CANNON and only loses its sub item.
TEST_F(PlacementRecord, ATypeNoLongerInTheDatabaseLoadsAsNone) {
  CPlacementRecord record;
  FillAll(record);
  // Saved before the types are replaced, since the record's handles refer to the old database.
  std::string bytes = Saved(record);
  LoadTypes("type 3\nrecord CANNON\n  cell 0 0x102\n", 2);  // TANK, SCOPE and FLAK are gone
  CPlacementRecord loaded;
  EXPECT_EQ(LoadInto(loaded, bytes), eStreamOk);
  EXPECT_EQ(loaded.type, -1);
  EXPECT_EQ(loaded.equipment[1].main, Type("CANNON"));
  EXPECT_EQ(loaded.equipment[1].sub, -1);
  EXPECT_EQ(loaded.equipment[3].main, -1);
}

// Loading is all or nothing: on any error the result is 0 and the record keeps every value it had,
// even if the damage comes in the last field.
TEST_F(PlacementRecord, DamagedInputIsRefusedAndTheRecordKept) {
  CPlacementRecord record;
  FillAll(record);
  std::string bytes = Saved(record);
  // The count, grow step and first key of the choices, used to find where they begin in the saved
  // bytes.
  std::string choicesAt = Dword(2) + Dword(0) + Dword(6);
  size_t choices = bytes.find(choicesAt);
  ASSERT_NE(choices, std::string::npos);
  struct Case {
    std::string bytes;
    int32_t error;
    const char* why;
  } cases[] = {
      {bytes.substr(0, 30), eStreamEnd, "cut in the identity"},
      {bytes.substr(0, choices - 3), eStreamEnd, "cut in the name"},
      {bytes.substr(0, choices) + Dword(-5) + Dword(0), eStreamMisuse, "a negative choice count"},
      {bytes.substr(0, choices) + Dword(1) + Dword(0x7FFFFFFF) + Dword(5) + Dword(5), eStreamMisuse,
       "a grow step past any use"},
      {bytes.substr(0, choices) + Dword(3) + Dword(0) + Dword(5) + Dword(5), eStreamMisuse,
       "choices cut short"},
  };
  for (const Case& c : cases) {
    CPlacementRecord kept;
    kept.Assign(record);
    // The saved bytes hold 7 here. With 99 in the record, a load that stored the leading fields
    // before it met the damage would be caught.
    kept.placementNumber = 99;
    int result = 1;
    EXPECT_EQ(LoadInto(kept, c.bytes, &result), c.error) << c.why;
    EXPECT_EQ(result, 0) << c.why;
    EXPECT_EQ(kept.placementNumber, 99) << c.why;
    EXPECT_EQ(kept.choices.GetSize(), 2) << c.why;
  }
}

TEST_F(PlacementRecord, FromAnObjectTakesItsTypeAndEquipmentAndKeepsNameAndChoices) {
  vt_test::CProbeObject* tank = Make("TANK");
  vt_test::CProbeObject* cannon = Make("CANNON");
  vt_test::CProbeObject* scope = Make("SCOPE");
  // The second argument is the slot and the third picks main, 0, or sub, 1; both items go to slot
  // 1.
  tank->AttachEquipment(cannon, 1, 0);
  tank->AttachEquipment(scope, 1, 1);

  CPlacementRecord record;
  FillAll(record);
  // Everything that describes the placement is reset to its default, including slot 3, which
  // FillAll had set. Only the name and the choices survive.
  record.FromObject(tank);
  EXPECT_EQ(record.type, Type("TANK"));
  EXPECT_EQ(record.equipment[1].main, Type("CANNON"));
  EXPECT_EQ(record.equipment[1].sub, Type("SCOPE"));
  for (int i : {0, 2, 3}) EXPECT_EQ(record.equipment[i].main + record.equipment[i].sub, -2) << i;
  // Three fields of -1 each.
  EXPECT_EQ(record.placementNumber + record.valueB + record.valueE, -3);
  EXPECT_EQ(record.classFlags + record.valueC + record.valueD, 0u);
  EXPECT_FALSE(record.HasScriptIdentity());
  EXPECT_EQ(record.name, CWideStr(u"Br\u00e4u"));
  EXPECT_EQ(record.choices.GetSize(), 2);

  CPlacementRecord same(tank);
  EXPECT_EQ(same.equipment[1].sub, Type("SCOPE"));

  // A null object clears the name and the choices too, leaving a default record.
  record.FromObject(nullptr);
  EXPECT_EQ(Saved(record), kDefaultRecord);

  ReleasePersistentRef(cannon);
  ReleasePersistentRef(scope);
  ReleasePersistentRef(tank);
}

TEST_F(PlacementRecord, AssignCopiesEveryFieldAndSharesTheName) {
  CPlacementRecord record, copy;
  FillAll(record);
  // Gives the copy more choices than the source has, so Assign must shrink the array to 2 and not
  // just overwrite its start.
  copy.choices.SetSize(5);
  copy.Assign(record);
  EXPECT_EQ(Saved(copy), Saved(record));
  // The same buffer address shows that the name's text is shared and not duplicated.
  EXPECT_EQ(copy.name.GetBuffer(), record.name.GetBuffer());
  EXPECT_EQ(copy.choices.GetSize(), 2);
}

TEST_F(PlacementRecord, ClassFlagsOfSavedUnits) {
  // HOVER and BARGE differ only in cell 34, 0x18 against 0x10, and that alone leads to different
  // flags below.
  LoadTypes(std::string(vt_test::kObjectTypes) +
                "type 1\nrecord HOVER\n  cell 0 0x1100101\n  cell 34 0x18\n"
                "record BARGE\n  cell 0 0x1100101\n  cell 34 0x10\n",
            2);
  struct Case {
    const char* type;
    const char* main;
    const char* sub;
    uint32_t flags;
  } cases[] = {
      {nullptr, nullptr, nullptr, 0},      {"DEPOT", nullptr, nullptr, 0x21},
      {"HOVER", "PLATING", nullptr, 0x14}, {"HOVER", "CANNON", nullptr, 0x24},
      {"BARGE", nullptr, nullptr, 0x22},   {"GUNSHIP", nullptr, nullptr, 0x24},
      {"TANK", "CANNON", "PLATING", 0x11},  // a kind-2 item on an item counts
      {"TANK", nullptr, "PLATING", 0x21},   // a sub item without a main one does not
  };
  for (const Case& c : cases) {
    CPlacementRecord record;
    if (c.type) record.type = Type(c.type);
    // Items go to slot 2, so a search that looked only at the first slot would miss them.
    if (c.main) record.equipment[2].main = Type(c.main);
    if (c.sub) record.equipment[2].sub = Type(c.sub);
    EXPECT_EQ(GetPlacementClassFlags(record), c.flags) << (c.type ? c.type : "none");
  }
}

TEST_F(PlacementRecord, TypeTextIsTheTypesNameAndItsItemsShortNames) {
  SetTranslationCallback(TranslateTo);
  CTextMap& texts = GetTextMap();
  // A type's name is looked up under "translate" and its record name, an item's short name under
  // "translateShort" and its record name.
  texts.SetAt("translateTANK", u"Tank");
  texts.SetAt("translateShortCANNON", u"gun");
  texts.SetAt("translateShortSCOPE", u"");  // an empty short name is left out
  struct Case {
    const char* type;
    const char* items[3];
    const char* text;
  } cases[] = {
      {nullptr, {}, ""},
      {"TANK", {}, "Tank"},
      {"TANK", {"SCOPE", "FLAK", "CANNON"}, "Tank gun gun"},  // FLAK has no key: its type's first record's
      {"DEPOT", {"CANNON"}, " gun"},                          // no translation: no type name
  };
  for (const Case& c : cases) {
    CPlacementRecord record;
    if (c.type) record.type = Type(c.type);
    for (int i = 0; i < 3; ++i) {
      // The first two items become the main items of slots 0 and 1; the third becomes the sub item
      // of slot 0. In the three-item case SCOPE adds nothing, while CANNON and FLAK add " gun"
      // each.
      if (c.items[i]) (i < 2 ? record.equipment[i].main : record.equipment[0].sub) = Type(c.items[i]);
    }
    EXPECT_EQ(GetTypeText(record), CNarrowStr(c.text)) << (c.type ? c.type : "none");
  }
  // The text map is shared by the whole program, so it is dropped here to keep these translations
  // out of later tests.
  DestroyTextMap();
}

}  // namespace
