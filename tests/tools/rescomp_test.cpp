// Resource scripts: what they compile to (strings, the version record, menus and the bytes of
// both dialog template layouts), and the faults they are refused for.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/resource_script.h"

namespace {

// Gives the low 16 bits as two bytes, low byte first, which is the order the templates use. Higher
// bits are dropped.
std::string W16(uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The low half comes first, so 0x00800040 becomes the bytes 40 00 80 00.
std::string W32(uint32_t v) { return W16(v & 0xFFFF) + W16(v >> 16); }
// Writes each UTF-16 unit low byte first and ends with a zero unit. An empty text therefore still
// takes two bytes.
std::string Wide(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += W16(c);
  return out + W16(0);
}
// Appends zero bytes until the length is a multiple of four; a length that already is one stays
// unchanged. It works on its own copy, so the caller's string is not altered.
std::string Pad4(std::string bytes) {
  while (bytes.size() % 4) bytes.push_back('\0');
  return bytes;
}

// Runs the whole chain of parsing, compiling and loading. The && stops at the first step that
// fails, so the error is the one that step reported. The script name is fixed, which is why
// expected messages begin with "s.txt:".
bool Compile(const std::string& text, pal::Resources* res, std::string* error) {
  std::vector<rescomp::ScriptItem> items;
  std::string blob;
  return rescomp::ParseResourceScript(text, "s.txt", &items, error) &&
         rescomp::CompileResources(items, &blob, error) && res->Load(blob);
}

TEST(ResourceScript, CompilesStringsAndTheVersionRecord) {
  // Escapes are resolved twice: the C++ compiler turns \\n into a backslash and an n, and the
  // script parser then turns those into a line feed. The text also mixes line ends, tabs, blank
  // lines and an END with no line end, all of which have to be accepted.
  const std::string script =
      "# a comment\r\n"
      "\n"
      "STRINGTABLE\r\n"
      "  8000 \"Game isn't properly installed.\\nPlease reinstall program.\"\n"
      "\t4870\t\"wdfiles\\\\spg.wd1\"\n"
      "  # a comment inside\n"
      "  1 \"say \\\"hi\\\"\\t\\r\"  \n"
      "  65535 \"\"\n"
      "  2 \"Zażółć # no comment\"\n"
      "END\n"
      "VERSIONINFO\n"
      "  PRODUCTVERSION 1,2, 3 ,4\n"
      "  FILEVERSION 5, 6, 7, 65535\n"
      "END";  // no line end after the last line
  pal::Resources res;
  std::string error;
  ASSERT_TRUE(Compile(script, &res, &error)) << error;
  EXPECT_EQ(res.String(8000), "Game isn't properly installed.\nPlease reinstall program.");
  EXPECT_EQ(res.String(4870), "wdfiles\\spg.wd1");
  EXPECT_EQ(res.String(1), "say \"hi\"\t\r");
  // The four accented letters take one byte each in the result, although each takes two in UTF-8.
  EXPECT_EQ(res.String(2), "Za\xBF\xF3\xB3\xE6 # no comment");  // stored in the code page
  std::string_view bytes;
  // The string with id 65535 is empty, so its text would not prove that it was stored. Find
  // reports separately whether the entry exists.
  EXPECT_TRUE(res.Find(pal::ResourceType::kString, 65535, &bytes));
  EXPECT_EQ(bytes, "");
  ASSERT_TRUE(res.Version(&bytes));
  pal::FixedVersion v;
  ASSERT_TRUE(pal::DecodeFixedVersion(bytes, &v));
  // Two version parts share one 32-bit number, the earlier part in the high half: 1 and 2 give
  // 0x00010002, and 7 and 65535 give 0x0007FFFF.
  EXPECT_EQ(v.productMost, 0x00010002u);
  EXPECT_EQ(v.productLeast, 0x00030004u);
  EXPECT_EQ(v.fileMost, 0x00050006u);
  EXPECT_EQ(v.fileLeast, 0x0007FFFFu);
}

TEST(ResourceScript, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Faults found only at the close of a block are reported where the block ends: a version record
  // lacking FILEVERSION at its END, and a table without END at the last line. A backslash at the
  // end of a line does not join the next one, so that text counts as unclosed. A lone \xC3 is an
  // incomplete UTF-8 sequence and gets the same message as a character outside the code page.
  const Case cases[] = {
      {"STRINGS\nEND\n", "s.txt:1: unknown block STRINGS"},
      {"\"text\"\n", "s.txt:1: a block keyword was expected"},
      {"STRINGTABLE x\nEND\n", "s.txt:1: unexpected text after STRINGTABLE"},
      {"STRINGTABLE\n  1 \"a\"\n", "s.txt:2: STRINGTABLE without END"},
      {"STRINGTABLE\n  65536 \"a\"\nEND\n", "s.txt:2: a string id from 0 to 65535 was expected"},
      {"STRINGTABLE\n  -1 \"a\"\nEND\n", "s.txt:2: a string id from 0 to 65535 was expected"},
      {"STRINGTABLE\n  99999999999 \"a\"\nEND\n", "s.txt:2: a string id from 0 to 65535 was expected"},
      {"STRINGTABLE\n  1 a\nEND\n", "s.txt:2: one quoted text must follow the id"},
      {"STRINGTABLE\n  1 \"a\" \"b\"\nEND\n", "s.txt:2: one quoted text must follow the id"},
      {"STRINGTABLE\n  1\nEND\n", "s.txt:2: one quoted text must follow the id"},
      {"STRINGTABLE\n\n  1 \"open\nEND\n", "s.txt:3: text without its closing quote"},
      {"STRINGTABLE\n  1 \"ends in \\\nEND\n", "s.txt:2: text without its closing quote"},
      {"STRINGTABLE\n  1 \"\\q\"\nEND\n", "s.txt:2: unknown escape \\q"},
      {"STRINGTABLE\n  7 \"\xE2\x82\xAC \xE4\xB8\xAD\"\nEND\n",
       "s.txt:2: string 7 has characters the code page lacks"},
      {"STRINGTABLE\n  7 \"\xC3\"\nEND\n", "s.txt:2: string 7 has characters the code page lacks"},
      {"VERSIONINFO\n  PRODUCTVERSION 1, 0, 0, 0\nEND\n",
       "s.txt:3: VERSIONINFO needs FILEVERSION and PRODUCTVERSION"},
      {"VERSIONINFO\n  FILEVERSION 1, 0, 0\nEND\n",
       "s.txt:2: FILEVERSION needs four numbers separated by commas"},
      {"VERSIONINFO\n  FILEVERSION 1 0 0 0 0 0 0\nEND\n", "s.txt:2: version parts are separated by commas"},
      {"VERSIONINFO\n  FILEVERSION 1, 65536, 0, 0\nEND\n",
       "s.txt:2: version parts are numbers from 0 to 65535"},
      {"VERSIONINFO\n  FILEVERSION 1,0,0,0\n  FILEVERSION 2,0,0,0\nEND\n",
       "s.txt:3: unknown or repeated VERSIONINFO line FILEVERSION"},
      {"VERSIONINFO\n  COMPANY 1,0,0,0\nEND\n", "s.txt:2: unknown or repeated VERSIONINFO line COMPANY"},
      {"VERSIONINFO\n  FILEVERSION 1,0,0,0\n", "s.txt:2: VERSIONINFO without END"},
      {"STRINGTABLE\n  1 \"a\"\n  1 \"b\"\nEND\n", "s.txt:3: string 1 is defined twice (first at s.txt:2)"},
      {"VERSIONINFO\nFILEVERSION 1,0,0,0\nPRODUCTVERSION 1,0,0,0\nEND\n"
       "VERSIONINFO\nFILEVERSION 1,0,0,0\nPRODUCTVERSION 1,0,0,0\nEND\n",
       "s.txt:5: version record 1 is defined twice (first at s.txt:1)"},
  };
  for (const Case& c : cases) {
    // A new object for every case, so nothing loaded earlier can influence the result.
    pal::Resources res;
    std::string error;
    EXPECT_FALSE(Compile(c.script, &res, &error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

// Checks the compiled menu through the same queries a program would use, one level at a time: the
// top menu, the File popup, and the popup inside that.
TEST(ResourceScript, MenusCompileToTreesWithTheWin32ItemValues) {
  // Every POPUP has its own END, so the three at the end of the nesting close "More", "File" and
  // the menu in turn. The last item uses the highest id allowed.
  const std::string script =
      "MENU 7\n"
      "  POPUP \"File\"\n"
      "    MENUITEM \"Open\", 100\n"
      "    MENUITEM SEPARATOR\n"
      "    MENUITEM \"Caf\xC3\xA9\", 101, CHECKED, GRAYED\n"
      "    POPUP \"More\", INACTIVE\n"
      "      MENUITEM \"Deep\", 102, MENUBARBREAK\n"
      "    END\n"
      "  END\n"
      "  MENUITEM \"Quit\", 65535\n"
      "END\n";
  pal::Resources res;
  std::string error;
  ASSERT_TRUE(Compile(script, &res, &error)) << error;
  pal::MenuTree menu;
  ASSERT_TRUE(res.LoadMenu(7, &menu));
  // Looking up an id that does not exist has to fail and leave the menu as it was, because the
  // lines below go on reading the one loaded just before.
  EXPECT_FALSE(res.LoadMenu(8, &menu));
  ASSERT_EQ(pal::GetMenuItemCount(menu), 2);
  pal::MenuItemInfo file, quit, item;
  ASSERT_TRUE(pal::GetMenuItemInfo(menu, 0, &file));
  ASSERT_TRUE(pal::GetMenuItemInfo(menu, 1, &quit));
  // The menu has two items, so index 2 is the first one out of range.
  EXPECT_FALSE(pal::GetMenuItemInfo(menu, 2, &item));
  EXPECT_EQ(file.text, "File");
  // Has to hold before the submenu is dereferenced below.
  ASSERT_NE(file.submenu, nullptr);
  EXPECT_EQ(quit.submenu, nullptr);
  EXPECT_EQ(quit.id, 65535u);
  const pal::MenuTree& popup = *file.submenu;
  ASSERT_EQ(pal::GetMenuItemCount(popup), 4);
  // What each item of the File popup should report. Several flags combine in the state, as in
  // CHECKED with GRAYED, and INACTIVE becomes the disabled state. A separator and a popup have id
  // 0.
  struct Expected {
    uint32_t type, state, id;
    const char* text;
    bool submenu;
  } expected[] = {{0, 0, 100, "Open", false},
                  {pal::kMenuTypeSeparator, 0, 0, "", false},
                  {0, pal::kMenuStateChecked | pal::kMenuStateGrayed, 101, "Caf\xE9", false},
                  {0, pal::kMenuStateDisabled, 0, "More", true}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(pal::GetMenuItemInfo(popup, i, &item));
    EXPECT_EQ(item.type, expected[i].type) << i;
    EXPECT_EQ(item.state, expected[i].state) << i;
    EXPECT_EQ(item.id, expected[i].id) << i;
    EXPECT_EQ(item.text, expected[i].text) << i;
    EXPECT_EQ(item.submenu != nullptr, expected[i].submenu) << i;
  }
  ASSERT_TRUE(pal::GetMenuItemInfo(popup, 3, &item));
  ASSERT_TRUE(pal::GetMenuItemInfo(*item.submenu, 0, &item));
  // MENUBARBREAK ends up in the item's type, unlike CHECKED, GRAYED and INACTIVE, which go into
  // its state.
  EXPECT_EQ(item.type, pal::kMenuTypeBarBreak);
  EXPECT_EQ(item.text, "Deep");
}

TEST(ResourceScript, MenuFaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"MENU\nEND\n", "s.txt:1: MENU needs an id from 0 to 65535"},
      {"MENU 70000\nEND\n", "s.txt:1: MENU needs an id from 0 to 65535"},
      {"MENU 1\n  MENUITEM \"a\"\nEND\n", "s.txt:2: MENUITEM needs a quoted text, a comma and an id from 0 to 65535"},
      {"MENU 1\n  MENUITEM \"a\", 2, BOLD\nEND\n", "s.txt:2: unknown menu flag BOLD"},
      {"MENU 1\n  MENUITEM \"a\", 2 CHECKED\nEND\n", "s.txt:2: menu flags follow commas"},
      {"MENU 1\n  POPUP\n  END\nEND\n", "s.txt:2: POPUP needs a quoted text"},
      {"MENU 1\n  ITEM \"a\", 2\nEND\n", "s.txt:2: POPUP, MENUITEM or END was expected"},
      {"MENU 1\n  POPUP \"a\"\n    MENUITEM \"b\", 2\nEND\n", "s.txt:4: MENU without END"},
      {"MENU 1\n  MENUITEM \"\xE4\xB8\xAD\", 2\nEND\n", "s.txt:2: a menu text has characters the code page lacks"},
      {"MENU 1\nEND\nMENU 1\nEND\n", "s.txt:3: menu 1 is defined twice (first at s.txt:1)"},
  };
  for (const Case& c : cases) {
    pal::Resources res;
    std::string error;
    EXPECT_FALSE(Compile(c.script, &res, &error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
  std::string deep = "MENU 1\n";
  for (int i = 0; i < 20; ++i) deep += "POPUP \"p\"\n";
  pal::Resources res;
  std::string error;
  EXPECT_FALSE(Compile(deep, &res, &error));
  EXPECT_EQ(error, "s.txt:17: menus nested too deep");
}

// Both scripts are parsed into the same item list, which grows with each call. Parsing accepts the
// repeated id, and only compiling the collected items finds it. Each item remembers its script and
// line, so the message can name both places.
TEST(ResourceScript, DuplicatesAcrossScriptsNameBothPlaces) {
  std::vector<rescomp::ScriptItem> items;
  std::string error, blob;
  ASSERT_TRUE(
      rescomp::ParseResourceScript("STRINGTABLE\n  4352 \"Terrains\"\nEND\n", "a.txt", &items, &error));
  ASSERT_TRUE(
      rescomp::ParseResourceScript("\nSTRINGTABLE\n  4352 \"Other\"\nEND\n", "b.txt", &items, &error));
  EXPECT_FALSE(rescomp::CompileResources(items, &blob, &error));
  EXPECT_EQ(error, "b.txt:3: string 4352 is defined twice (first at a.txt:2)");
}

TEST(ResourceScript, DialogExtendedTemplateBytes) {
  // Covers the variable parts of the syntax: uneven spacing around |, a plain number among the
  // style names, a negative coordinate, an ordinal as title, a quoted class and the optional
  // extended style at the end of a CONTROL line.
  const std::string script =
      "DIALOGEX Dialog0001 10, -20, 200, 100\n"
      "  STYLE WS_POPUP | WS_VISIBLE|DS_CENTER | 0x100\n"
      "  EXSTYLE 0x2010\n"
      "  CAPTION \"Abc\"\n"
      "  FONT 8, \"Face\", 400, 1, 238\n"
      "  CONTROL \"ok\", 1, BUTTON, BS_DEFPUSHBUTTON | WS_VISIBLE, 5, 6, 50, 14\n"
      "  CONTROL 7, 65535, \"Tex\", WS_VISIBLE, 1, 2, 3, 4, 0x20\n"
      "END\n";
  pal::Resources res;
  std::string error;
  ASSERT_TRUE(Compile(script, &res, &error)) << error;
  // The style 0x90000940 is WS_POPUP, WS_VISIBLE, DS_CENTER (0x800) and 0x100, plus 0x40 for
  // DS_SETFONT, which the FONT line brings in. The y of -20 is stored as 0xFFEC. The two zeros
  // before the title stand for no menu and no window class.
  std::string header = W16(1) + W16(0xFFFF) + W32(0) + W32(0x2010) + W32(0x90000940) + W16(2) + W16(10) +
                       W16(0xFFEC) + W16(200) + W16(100) + W16(0) + W16(0) + Wide(u"Abc") + W16(8) + W16(400) +
                       std::string{1, static_cast<char>(238)} + Wide(u"Face");
  // In this layout the extended style comes before the style and the id takes 32 bits. BUTTON is
  // written as 0xFFFF followed by the class atom 0x80, and the closing zero says that no creation
  // data follows.
  std::string first = W32(0) + W32(0) + W32(0x10000001) + W16(5) + W16(6) + W16(50) + W16(14) + W32(1) +
                      W16(0xFFFF) + W16(0x80) + Wide(u"ok") + W16(0);
  // Here the roles are swapped: the class is a text and the title an ordinal, marked by 0xFFFF in
  // front of the 7.
  std::string second = W32(0) + W32(0x20) + W32(0x10000000) + W16(1) + W16(2) + W16(3) + W16(4) + W32(65535) +
                       Wide(u"Tex") + W16(0xFFFF) + W16(7) + W16(0);
  // Each item has to start at a multiple of four bytes, so the header of 54 bytes is filled up to
  // 56. Nothing is added after the last item.
  const std::string expected = Pad4(Pad4(header) + first) + second;
  std::string_view bytes;
  // The script spells the name Dialog0001, so finding it in upper and in lower case shows that
  // names are matched without regard to case.
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, "DIALOG0001", &bytes));
  EXPECT_EQ(std::string(bytes), expected);
  EXPECT_TRUE(res.Find(pal::ResourceType::kDialog, "dialog0001", &bytes));
  EXPECT_FALSE(res.Find(pal::ResourceType::kDialog, "dialog0002", &bytes));
}

// The older layout puts the style before the extended style, has no version or help id, and stores
// only a size and a face for the font. Texts of odd length make the padding matter.
TEST(ResourceScript, DialogPlainTemplateBytesWithOddStrings) {
  const std::string script =
      "DIALOG 300 0, 0, 50, 40\n"
      "  STYLE WS_BORDER\n"
      "  FONT 9, \"Odd\"\n"
      "  CONTROL \"a\", 3, STATIC, SS_CENTER, 1, 1, 10, 10\n"
      "  CONTROL \"abcd\", 70000, \"msctls_progress32\", 0, 1, 1, 10, 10\n"
      "END\n";
  pal::Resources res;
  std::string error;
  ASSERT_TRUE(Compile(script, &res, &error)) << error;
  // The header ends at 18 + 2 + 2 (no title) + 2 + 8 = 32 bytes; items at 4-byte offsets.
  std::string header = W32(0x00800040) + W32(0) + W16(2) + W16(0) + W16(0) + W16(50) + W16(40) + W16(0) + W16(0) +
                       Wide(u"") + W16(9) + Wide(u"Odd");
  // STATIC is written as the class atom 0x82, and the class precedes the title "a".
  std::string first = W32(1) + W32(0) + W16(1) + W16(1) + W16(10) + W16(10) + W16(3) + W16(0xFFFF) + W16(0x82) +
                      Wide(u"a") + W16(0);
  // Item ids have only 16 bits in this layout, so 70000 is stored as 4464.
  std::string second = W32(0) + W32(0) + W16(1) + W16(1) + W16(10) + W16(10) + W16(70000 & 0xFFFF) +
                       Wide(u"msctls_progress32") + Wide(u"abcd") + W16(0);
  std::string_view bytes;
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, 300, &bytes));
  EXPECT_EQ(std::string(bytes), Pad4(Pad4(header) + first) + second);
}

// Goes through the faults of the dialog's opening line, of the lines inside it, and of names used
// twice.
TEST(ResourceScript, DialogFaultsAreRefusedWithTheirLine) {
  // The last two cases fix when two dialogs clash: Same and SAME count as one name, and DIALOG and
  // DIALOGEX share one set of ids. A height of 40000 fails because sizes are stored as signed
  // 16-bit numbers, up to 32767.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"DIALOGEX\nEND\n", "s.txt:1: DIALOGEX needs a name or id"},
      {"DIALOGEX A 1, 2, 3\nEND\n", "s.txt:1: DIALOGEX needs a name, then x, y, width, height"},
      {"DIALOGEX A 1, 2, 3, 40000\nEND\n", "s.txt:1: height must be a number from -32768 to 32767"},
      {"DIALOGEX A-B 1, 2, 3, 4\nEND\n", "s.txt:1: a dialog name holds letters, digits and _"},
      {"DIALOGEX A 1, 2, 3, 4\n  STYLE WS_FANCY | WS_VISIBLE\nEND\n", "s.txt:2: unknown style WS_FANCY"},
      {"DIALOGEX A 1, 2, 3, 4\n  CAPTION title\nEND\n", "s.txt:2: a quoted text was expected"},
      {"DIALOGEX A 1, 2, 3, 4\n  MENU 1\nEND\n", "s.txt:2: unknown or malformed dialog line MENU"},
      {"DIALOGEX A 1, 2, 3, 4\n  CONTROL \"a\", 1, BUTTON, 0, 1, 2, 3\nEND\n",
       "s.txt:2: CONTROL needs title, id, class, style, x, y, width, height and optionally exStyle"},
      {"DIALOGEX A 1, 2, 3, 4\n  CONTROL \"a\", 1, WIDGET, 0, 1, 2, 3, 4\nEND\n",
       "s.txt:2: a control class is a quoted name, a class word or an atom"},
      {"DIALOGEX A 1, 2, 3, 4\n  CONTROL x, 1, BUTTON, 0, 1, 2, 3, 4\nEND\n",
       "s.txt:2: a control title is a quoted text or an ordinal from 0 to 65535"},
      {"DIALOGEX A 1, 2, 3, 4\n  FONT \"x\"\nEND\n",
       "s.txt:2: FONT needs a size, a quoted face and optionally weight, italic and charset"},
      {"DIALOGEX A 1, 2, 3, 4\n", "s.txt:1: DIALOG without END"},
      {"DIALOGEX Same 1, 2, 3, 4\nEND\nDIALOG SAME 1, 2, 3, 4\nEND\n",
       "s.txt:3: dialog SAME is defined twice (first at s.txt:1)"},
      {"DIALOG 5 1, 2, 3, 4\nEND\nDIALOGEX 5 1, 2, 3, 4\nEND\n",
       "s.txt:3: dialog 5 is defined twice (first at s.txt:1)"},
  };
  for (const Case& c : cases) {
    pal::Resources res;
    std::string error;
    EXPECT_FALSE(Compile(c.script, &res, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
