// Resources: the program's compiled string table and version record, and checked block reading.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(ProgramResources, StringTableHoldsTheProgramsTexts) {
  struct Case {
    uint32_t id;
    const char* text;
  };
  const Case cases[] = {
      {4352, "Terrains"},
      {4355, "%s.tex"},
      {4356, "%s.dat"},
      {4864, "Levels"},
      {4865, "%s.lnd"},
      {4870, "wdfiles\\spg.wd1"},
      {5120, "Parameters"},
      {5123, "brannock.par"},
      {7937, "Software\\Tessarine\\Vantorra\\Demo"},
      {7939, "FileSystem"},
      {7952, "DataPath"},
      {7953, "OutputDir"},
      {8000, "Game isn't properly installed.\nPlease reinstall program."},
      {8001, "Error"},
      {8192, "WDFiles"},
      {8257, "Textures.wd"},
      {8258, "Meshes.wd"},
      {8259, "Parameters.wd"},
      {8260, "Players.wd"},
      {8261, "Language.wd"},
      {8262, "Terrains.wd"},
      {8263, "Interface.wd"},
      {8264, "Sounds.wd"},
      {8265, "LevelsDemo.wd"},
      {8266, "InterfaceExDemo.wd"},
      {8267, "ScriptsDemo.wd"},
      {8268, "TerrainsExDemo.wd"},
      {8269, "Wave22kHDemo.wd"},
      {8320, "Setup.exe"},
  };
  const pal::Resources& res = pal::ProgramResources();
  // The comparison is exact, so the format marks, backslashes and the line break inside a text
  // must be stored as they stand.
  for (const Case& c : cases) EXPECT_EQ(res.String(c.id), c.text) << c.id;
  // The neighbours of the archive range are empty: the installation check skips them.
  EXPECT_EQ(res.String(8256), "");
  // An id with no entry reads as an empty string, not as an error.
  EXPECT_EQ(res.String(8270), "");
}

TEST(ProgramResources, LoadStringTruncatesAndTerminates) {
  struct Case {
    uint32_t id;
    int size;
    int copied;
    const char* text;
  };
  // The size includes the terminator and the returned count does not. "FileSystem" has 10
  // characters, so size 11 holds it all, size 10 cuts it to 9, and size 1 has room for the
  // terminator alone.
  const Case cases[] = {
      {7939, 260, 10, "FileSystem"},
      {7939, 11, 10, "FileSystem"},  // exactly room for the terminator
      {7939, 10, 9, "FileSyste"},
      {7939, 1, 0, ""},
      {1, 260, 0, ""},  // missing id
  };
  for (const Case& c : cases) {
    char buffer[300];
    // The filler makes a write beyond the given size visible. The buffer is longer than the
    // largest size used, so looking at buffer[c.size] stays inside it.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(pal::ProgramResources().LoadString(c.id, buffer, c.size), c.copied) << c.size;
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
  }
  char untouched = 'x';
  // With size 0 not even a terminator may be written.
  EXPECT_EQ(pal::ProgramResources().LoadString(7939, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x');
}

TEST(ProgramResources, VersionRecordCarriesTheProductVersion) {
  std::string_view bytes;
  ASSERT_TRUE(pal::ProgramResources().Version(&bytes));
  ASSERT_EQ(bytes.size(), pal::kFixedVersionSize);
  pal::FixedVersion v;
  ASSERT_TRUE(pal::DecodeFixedVersion(bytes, &v));
  // Each number packs two 16-bit parts with the higher one on top, so 0x00010000 followed by 0 is
  // version 1.0.0.0.
  EXPECT_EQ(v.productMost, 0x00010000u);
  EXPECT_EQ(v.productLeast, 0u);
}

TEST(FixedVersion, LayoutIsLittleEndianWordsAfterTheSignature) {
  // All eight halves differ, so swapped words or fields would show up in the checks below.
  std::string bytes = pal::EncodeFixedVersion({0x00010002, 0x00030004, 0x00050006, 0x00070008});
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\xBD\x04\xEF\xFE\x00\x00\x01\x00", 8));
  // 0x00050006 is stored low byte first, as 06 00 05 00.
  EXPECT_EQ(bytes.substr(16, 8), std::string("\x06\x00\x05\x00\x08\x00\x07\x00", 8));  // product
  pal::FixedVersion v;
  ASSERT_TRUE(pal::DecodeFixedVersion(bytes, &v));
  EXPECT_EQ(v.fileMost, 0x00010002u);
  EXPECT_EQ(v.fileLeast, 0x00030004u);
  EXPECT_EQ(v.productMost, 0x00050006u);
  EXPECT_EQ(v.productLeast, 0x00070008u);
  // One byte short of the full record is refused. The lines after it do the same for a full record
  // whose signature is broken.
  EXPECT_FALSE(pal::DecodeFixedVersion(std::string_view(bytes).substr(0, 51), &v));
  bytes[0] = 0;
  EXPECT_FALSE(pal::DecodeFixedVersion(bytes, &v));
}

// The entries are deliberately out of order, and id 10 is used by both a string and a dialog, so
// the builder has to sort them and lookups have to respect the kind.
std::string SampleBlob() {
  std::string blob;
  pal::BuildResourceBlob({{pal::ResourceType::kString, 20, "twenty"},
                          {pal::ResourceType::kVersion, 1, "v"},
                          {pal::ResourceType::kString, 10, "ten"},
                          {pal::ResourceType::kDialog, 10, std::string("\0\1", 2)}},
                         &blob);
  return blob;
}

// Overwrites four bytes in place, lowest first. The string must already reach to at + 4, as
// nothing is grown here.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(Resources, BlockRoundTripsInKindAndIdOrder) {
  pal::Resources res;
  ASSERT_TRUE(res.Load(SampleBlob()));
  EXPECT_EQ(res.String(10), "ten");
  EXPECT_EQ(res.String(20), "twenty");
  std::string_view bytes;
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, 10, &bytes));
  EXPECT_EQ(bytes, std::string_view("\0\1", 2));
  // Id 10 exists as a string and as a dialog, but that does not make it a menu.
  EXPECT_FALSE(res.Find(pal::ResourceType::kMenu, 10, &bytes));
  ASSERT_TRUE(res.Version(&bytes));
  EXPECT_EQ(bytes, "v");

  std::string blob;
  // The same kind and id twice would make a lookup ambiguous, so no block is built.
  EXPECT_FALSE(pal::BuildResourceBlob(
      {{pal::ResourceType::kString, 5, "a"}, {pal::ResourceType::kString, 5, "b"}}, &blob));
}

TEST(Resources, DamagedBlocksAreRefusedAndLeaveNothingLoaded) {
  // Entries start at byte 8, 16 bytes each (type, id, offset, size), sorted: dialog 10, string 10,
  // string 20, version 1.
  const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"short header", [](std::string& b) { b.resize(7); }},
      {"wrong magic", [](std::string& b) { b[0] = 'X'; }},
      {"count past the end", [](std::string& b) { PutU32(b, 4, 5); }},
      {"huge count", [](std::string& b) { PutU32(b, 4, 0x10000000); }},
      {"data past the end", [](std::string& b) { PutU32(b, 8 + 16 + 12, 1000); }},
      {"offset wraps",
       [](std::string& b) {
         // In 32 bits, 0xFFFFFFF0 + 0x20 wraps round to 0x10, which looks like a position inside
         // the block. The range check must not rely on that sum.
         PutU32(b, 8 + 16 + 8, 0xFFFFFFF0);
         PutU32(b, 8 + 16 + 12, 0x20);
       }},
      {"truncated data", [](std::string& b) { b.resize(b.size() - 1); }},
      {"out of order", [](std::string& b) { PutU32(b, 8 + 32 + 4, 5); }},
      {"twice", [](std::string& b) { PutU32(b, 8 + 32 + 4, 10); }},
  };
  for (const auto& [name, damage] : damages) {
    pal::Resources res;
    // A good block is loaded first, so a refused load must also clear what was there before;
    // otherwise id 10 would still answer "ten".
    ASSERT_TRUE(res.Load(SampleBlob()));
    std::string blob = SampleBlob();
    // The huge count is chosen to wrap: 0x10000000 entries of 16 bytes come to 0 in 32 bits. The
    // last two rows change the id of string 20, to 5 so that it sorts before its neighbour, and to
    // 10 so that it repeats it.
    damage(blob);
    EXPECT_FALSE(res.Load(blob)) << name;
    EXPECT_EQ(res.String(10), "") << name;
  }
}

TEST(Resources, NamedEntriesAreFoundInAnyCase) {
  std::string blob;
  // Named entries carry their name in the fourth field with id 0. The menu shares a name with a
  // dialog, which is allowed because the kinds differ.
  ASSERT_TRUE(pal::BuildResourceBlob({{pal::ResourceType::kDialog, 0, "second", "Dialog0002"},
                                      {pal::ResourceType::kDialog, 0, "first", "DIALOG0001"},
                                      {pal::ResourceType::kDialog, 7, "seventh"},
                                      {pal::ResourceType::kMenu, 0, "menu", "DIALOG0001"}},
                                     &blob));
  pal::Resources res;
  ASSERT_TRUE(res.Load(blob));
  std::string_view bytes;
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, "dialog0001", &bytes));
  EXPECT_EQ(bytes, "first");
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, "DIALOG0002", &bytes));
  EXPECT_EQ(bytes, "second");
  ASSERT_TRUE(res.Find(pal::ResourceType::kMenu, "Dialog0001", &bytes));
  EXPECT_EQ(bytes, "menu");
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, 7, &bytes));
  EXPECT_EQ(bytes, "seventh");
  EXPECT_FALSE(res.Find(pal::ResourceType::kDialog, "DIALOG0003", &bytes));
  // A leading part of an existing name is not a match.
  EXPECT_FALSE(res.Find(pal::ResourceType::kDialog, "DIALOG000", &bytes));

  // A name twice (any case), or an id that reads as a named entry, is refused.
  EXPECT_FALSE(pal::BuildResourceBlob(
      {{pal::ResourceType::kDialog, 0, "a", "Same"}, {pal::ResourceType::kDialog, 0, "b", "SAME"}}, &blob));
  // This bit marks named entries inside the block, so a plain id that carries it could not be told
  // apart from one.
  EXPECT_FALSE(pal::BuildResourceBlob({{pal::ResourceType::kDialog, pal::kNamedResourceBit, "a"}}, &blob));

  // A named entry whose name length runs past its bytes refuses the block. The entry's data
  // starts with the name length.
  ASSERT_TRUE(pal::BuildResourceBlob({{pal::ResourceType::kDialog, 0, "x", "N"}}, &blob));
  // The only entry starts at byte 8 and its offset field lies 8 bytes further on. One byte is
  // enough to read it, as the data comes soon after a header and a single entry.
  const uint32_t offset = static_cast<uint8_t>(blob[8 + 8]);
  // The name and the data are one byte each, so 6 runs past them. The largest value wraps when the
  // 4 bytes of the length word are added, giving 3.
  for (uint32_t length : {6u, 0xFFFFFFFFu}) {
    std::string damaged = blob;
    PutU32(damaged, offset, length);
    EXPECT_FALSE(res.Load(damaged)) << length;
  }
  std::string tiny = blob;
  PutU32(tiny, 8 + 12, 3);  // shorter than the name length word
  // The block is cut to match the new size of 3, so the entry lies fully inside it and only the
  // check for a whole length word can refuse it.
  tiny.resize(offset + 3);
  EXPECT_FALSE(res.Load(tiny));
}

// The editor's menu: one popup of six commands and a separator.
TEST(ProgramResources, TheEditorMenu) {
  pal::MenuTree menu;
  ASSERT_TRUE(pal::ProgramResources().LoadMenu(126, &menu));
  ASSERT_EQ(pal::GetMenuItemCount(menu), 1);
  pal::MenuItemInfo popup;
  ASSERT_TRUE(pal::GetMenuItemInfo(menu, 0, &popup));
  EXPECT_EQ(popup.text, "translateMenuEditorMain");
  // Has to stop the test on failure, since the submenu is dereferenced below.
  ASSERT_NE(popup.submenu, nullptr);
  std::vector<uint32_t> ids;
  std::vector<std::string> texts;
  for (int i = 0; i < pal::GetMenuItemCount(*popup.submenu); ++i) {
    pal::MenuItemInfo item;
    ASSERT_TRUE(pal::GetMenuItemInfo(*popup.submenu, i, &item));
    // A separator is noted as 0 whatever id it carries, so the expected list shows its place
    // between the commands.
    ids.push_back(item.type == pal::kMenuTypeSeparator ? 0 : item.id);
    texts.push_back(item.text);
  }
  EXPECT_EQ(ids, (std::vector<uint32_t>{40352, 40353, 40324, 40359, 40355, 0, 8202}));
  // Index 2 is the command with id 40324, which ties a text to its id.
  EXPECT_EQ(texts[2], "translateMenuSave");
}

// Menu blocks refuse every cut and hostile counts.
TEST(MenuResource, DamagedMenusAreRefused) {
  pal::MenuTree tree;
  pal::MenuEntry popup;
  popup.text = "File";
  popup.hasSubmenu = true;
  // The second item keeps its default values, so an entry without any text goes through the round
  // trip as well.
  popup.submenu.items.resize(2);
  popup.submenu.items[0].text = "Open";
  popup.submenu.items[0].id = 5;
  tree.items.push_back(popup);
  const std::string good = pal::EncodeMenu(tree);
  pal::MenuTree back;
  ASSERT_TRUE(pal::DecodeMenu(good, &back));
  // Encoding the decoded tree again and comparing the bytes covers every stored field without
  // naming each one.
  EXPECT_EQ(pal::EncodeMenu(back), good);
  // Every shorter prefix must fail, including the empty one, so the decoder has to check the
  // remaining length before each read.
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(pal::DecodeMenu(good.substr(0, cut), &back)) << cut;
  // Bytes left over after a complete menu are refused too.
  EXPECT_FALSE(pal::DecodeMenu(good + "x", &back));
  std::string huge = good;
  // Changes the lowest byte of the count from 1 to 255, far more items than the remaining bytes
  // can hold.
  huge[0] = '\xFF';  // an item count far past the bytes
  EXPECT_FALSE(pal::DecodeMenu(huge, &back));
  std::string nested;  // 20 levels of one popup each
  // Each round adds 24 bytes that lead one level further down, and the zero count after the loop
  // closes the innermost menu. Refusing this keeps the nesting depth from being set by the input.
  for (int i = 0; i < 20; ++i) nested += std::string("\x01\0\0\0", 4) + std::string(16, '\0') + std::string("\x01\0\0\0", 4);
  nested += std::string(4, '\0');
  EXPECT_FALSE(pal::DecodeMenu(nested, &back));
}

}  // namespace
