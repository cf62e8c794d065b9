// Dialog blocks of resource scripts: the bytes of both template layouts against templates built
// here field by field, look-up by name in any case, and the faults they are refused for.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/resource_script.h"

namespace {

// Compiles small dialog scripts to a resource blob, loads it and compares the stored template with
// a string put together from little-endian 16-bit and 32-bit pieces. W16 and W32 write numbers,
// Wide writes zero-terminated UTF-16 text and Pad4 fills up to the next 4-byte boundary. Refused
// scripts go through the same Compile helper, and their exact message is compared.
std::string W16(uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string W32(uint32_t v) { return W16(v & 0xFFFF) + W16(v >> 16); }
std::string Wide(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += W16(c);
  return out + W16(0);
}
// Dialog items start at multiples of 4, so this is applied to what comes before an item: 54 bytes
// become 56, while 56 stay as they are.
std::string Pad4(std::string bytes) {
  while (bytes.size() % 4) bytes.push_back('\0');
  return bytes;
}

// Parse, compile and load run in turn and the first failure ends the chain. Only the first two
// steps are given the error string, so a failed load can return false with an empty error.
bool Compile(const std::string& text, pal::Resources* res, std::string* error) {
  std::vector<rescomp::ScriptItem> items;
  std::string blob;
  return rescomp::ParseResourceScript(text, "d.txt", &items, error) &&
         rescomp::CompileResources(items, &blob, error) && res->Load(blob);
}

TEST(DialogScript, ExtendedTemplateBytes) {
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
  // 0x90000940 is WS_POPUP, WS_VISIBLE, DS_CENTER and the script's 0x100, plus DS_SETFONT (0x40),
  // which the script does not name but the FONT line brings in. 0xFFEC is -20 as 16 bits. The
  // braces around 1 and 238 make a string of two characters, the italic and charset bytes, not one
  // repeated character.
  std::string header = W16(1) + W16(0xFFFF) + W32(0) + W32(0x2010) + W32(0x90000940) + W16(2) + W16(10) +
                       W16(0xFFEC) + W16(200) + W16(100) + W16(0) + W16(0) + Wide(u"Abc") + W16(8) + W16(400) +
                       std::string{1, static_cast<char>(238)} + Wide(u"Face");
  // In the extended layout an item begins with help id, extended style and style, and its id takes
  // 32 bits. The class word BUTTON becomes 0xFFFF followed by the atom 0x80.
  std::string first = W32(0) + W32(0) + W32(0x10000001) + W16(5) + W16(6) + W16(50) + W16(14) + W32(1) +
                      W16(0xFFFF) + W16(0x80) + Wide(u"ok") + W16(0);
  // Title and class swap forms here: the quoted class is stored as text and the numeric title 7 as
  // 0xFFFF plus the ordinal. The optional last number, 0x20, is the extended style.
  std::string second = W32(0) + W32(0x20) + W32(0x10000000) + W16(1) + W16(2) + W16(3) + W16(4) + W32(65535) +
                       Wide(u"Tex") + W16(0xFFFF) + W16(7) + W16(0);
  // The header's 54 bytes are padded to 56 and the first item's 36 end at 92, already a multiple
  // of 4. Nothing is padded after the last item.
  const std::string expected = Pad4(Pad4(header) + first) + second;
  std::string_view bytes;
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, "DIALOG0001", &bytes));
  EXPECT_EQ(std::string(bytes), expected);
  EXPECT_TRUE(res.Find(pal::ResourceType::kDialog, "dialog0001", &bytes));
  EXPECT_FALSE(res.Find(pal::ResourceType::kDialog, "dialog0002", &bytes));
}

TEST(DialogScript, PlainTemplateBytesWithOddStrings) {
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
  // The plain layout has no help id, puts style before extended style and keeps the id in 16 bits.
  // This item takes 28 bytes and ends at 60, so the next one follows without padding.
  std::string first = W32(1) + W32(0) + W16(1) + W16(1) + W16(10) + W16(10) + W16(3) + W16(0xFFFF) + W16(0x82) +
                      Wide(u"a") + W16(0);
  // The id 70000 does not fit 16 bits, so its low half, 4464, is stored.
  std::string second = W32(0) + W32(0) + W16(1) + W16(1) + W16(10) + W16(10) + W16(70000 & 0xFFFF) +
                       Wide(u"msctls_progress32") + Wide(u"abcd") + W16(0);
  std::string_view bytes;
  ASSERT_TRUE(res.Find(pal::ResourceType::kDialog, 300, &bytes));
  EXPECT_EQ(std::string(bytes), Pad4(Pad4(header) + first) + second);
}

TEST(DialogScript, FaultsAreRefusedWithTheirLine) {
  // Messages name the line of the fault, except that a missing END is reported at the line that
  // opened the dialog. The last two cases show that names clash regardless of case, and that
  // DIALOG and DIALOGEX share one set of ids.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"DIALOGEX\nEND\n", "d.txt:1: DIALOGEX needs a name or id"},
      {"DIALOGEX A 1, 2, 3\nEND\n", "d.txt:1: DIALOGEX needs a name, then x, y, width, height"},
      {"DIALOGEX A 1, 2, 3, 40000\nEND\n", "d.txt:1: height must be a number from -32768 to 32767"},
      {"DIALOGEX A-B 1, 2, 3, 4\nEND\n", "d.txt:1: a dialog name holds letters, digits and _"},
      {"DIALOGEX A 1, 2, 3, 4\n  STYLE WS_FANCY | WS_VISIBLE\nEND\n", "d.txt:2: unknown style WS_FANCY"},
      {"DIALOGEX A 1, 2, 3, 4\n  CAPTION title\nEND\n", "d.txt:2: a quoted text was expected"},
      {"DIALOGEX A 1, 2, 3, 4\n  MENU 1\nEND\n", "d.txt:2: unknown or malformed dialog line MENU"},
      {"DIALOGEX A 1, 2, 3, 4\n  CONTROL \"a\", 1, BUTTON, 0, 1, 2, 3\nEND\n",
       "d.txt:2: CONTROL needs title, id, class, style, x, y, width, height and optionally exStyle"},
      {"DIALOGEX A 1, 2, 3, 4\n  CONTROL \"a\", 1, WIDGET, 0, 1, 2, 3, 4\nEND\n",
       "d.txt:2: a control class is a quoted name, a class word or an atom"},
      {"DIALOGEX A 1, 2, 3, 4\n  CONTROL x, 1, BUTTON, 0, 1, 2, 3, 4\nEND\n",
       "d.txt:2: a control title is a quoted text or an ordinal from 0 to 65535"},
      {"DIALOGEX A 1, 2, 3, 4\n  FONT \"x\"\nEND\n",
       "d.txt:2: FONT needs a size, a quoted face and optionally weight, italic and charset"},
      {"DIALOGEX A 1, 2, 3, 4\n", "d.txt:1: DIALOG without END"},
      {"DIALOGEX Same 1, 2, 3, 4\nEND\nDIALOG SAME 1, 2, 3, 4\nEND\n",
       "d.txt:3: dialog SAME is defined twice (first at d.txt:1)"},
      {"DIALOG 5 1, 2, 3, 4\nEND\nDIALOGEX 5 1, 2, 3, 4\nEND\n",
       "d.txt:3: dialog 5 is defined twice (first at d.txt:1)"},
  };
  for (const Case& c : cases) {
    pal::Resources res;
    std::string error;
    EXPECT_FALSE(Compile(c.script, &res, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

}  // namespace
