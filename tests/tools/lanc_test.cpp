// lanc: language sources parsed into entries, their faults refused by line, the .lan bytes, and
// the command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/lanc/lan_compile.h"

namespace {

using lanc::LanEntry;

// Runs language sources through the parser, the file builder and the lanc program, and compares
// entries, messages and bytes exactly. Parse is the way in for sources that must be good: it
// records a failure and still returns the entries for the caller to check. Keys are compared as
// code page bytes and texts as UTF-16, the two forms BuildLanguageFile takes.
std::vector<LanEntry> Parse(const std::string& source) {
  std::vector<LanEntry> entries;
  std::string error;
  EXPECT_TRUE(lanc::ParseLanguageSource(source, "demo.txt", &entries, &error)) << error;
  return entries;
}

TEST(Lanc, EntriesOfASource) {
  // Spaces around a key go, but the text keeps everything after the first "=", spaces and further
  // equals signs included. The d is written \x64 because a plain d would be read as part of the
  // hex escape before it.
  std::vector<LanEntry> entries = Parse(
      "\xEF\xBB\xBF# comment\r\n"
      "\r\n"
      "  translateTitle  =Vantorra\r\n"
      "   # indented comment\n"
      "spaced = a = b \n"
      "escapes=\\n\\t\\\\n\n"
      "translate\xC5\x81=\xC5\x81\xC3\xB3\x64\xC5\xBA \xF0\x9F\x9A\x81\n"
      "empty=\n"
      "last=no line feed");
  struct Expected {
    // Source keys are UTF-8 but come back in the code page: C5 81 becomes the single byte A3.
    std::string key;
    std::u16string text;
  } expected[] = {
      {"translateTitle", u"Vantorra"},
      {"spaced", u" a = b "},
      {"escapes", u"\n\t\\n"},
      {"translate\xA3", u"\u0141\u00F3d\u017A \U0001F681"},
      {"empty", u""},
      {"last", u"no line feed"},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, expected[i].key) << i;
    EXPECT_TRUE(entries[i].text == expected[i].text) << i;
  }
}

TEST(Lanc, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"a=1\nnovalue\n", "demo.txt:2: no \"=\" after the key"},
      {"  =text", "demo.txt:1: no key before the \"=\""},
      {"key=1\n\n# c\nKEY=2", "demo.txt:4: the key KEY is defined before, on line 1"},
      {"k=\\q", "demo.txt:1: unknown escape \\q"},
      {"k=end\\", "demo.txt:1: a backslash at the end of the line"},
      {"k=\xC3", "demo.txt:1: the text is not UTF-8"},
      {"k=\xC0\xAF", "demo.txt:1: the text is not UTF-8"},          // overlong
      {"k=\xED\xA0\x80", "demo.txt:1: the text is not UTF-8"},      // a surrogate
      {"k=\xF4\x90\x80\x80", "demo.txt:1: the text is not UTF-8"},  // past U+10FFFF
      {"k=a\xFF", "demo.txt:1: the text is not UTF-8"},
      {"\xE6\x97\xA5=text", "demo.txt:1: the key \xE6\x97\xA5 is not in the code page"},
  };
  for (const Case& c : cases) {
    std::vector<LanEntry> entries;
    std::string error;
    EXPECT_FALSE(lanc::ParseLanguageSource(c.source, "demo.txt", &entries, &error)) << c.source;
    EXPECT_EQ(error, c.message) << c.source;
  }
}

TEST(Lanc, FileBytes) {
  // The size is passed because the data holds zero bytes and would end at the first. Length fields
  // are 4 bytes, low byte first; key lengths count bytes and text lengths UTF-16 units, so the one
  // character U+1F681 has length 2 and takes 4 bytes.
  std::string expected(
      "LAN\0\x02\0\0\0\x02\0\0\0"
      "\x02\0\0\0ab\x01\0\0\0\x41\x01"
      "\0\0\0\0\x02\0\0\0\x3D\xD8\x81\xDE",
      12 + 4 + 2 + 4 + 2 + 4 + 4 + 4);
  EXPECT_EQ(lanc::BuildLanguageFile({{"ab", u"\u0141"}, {"", u"\U0001F681"}}), expected);
  EXPECT_EQ(lanc::BuildLanguageFile({}), std::string("LAN\0\x02\0\0\0\0\0\0\0", 12));
}

TEST(Lanc, Command) {
  vt_test::TempFolder dir;
  auto run = [&](const std::string& arguments) {
    return std::system(
        (std::string(LANC_PROGRAM) + " " + arguments + " 2> " + dir.Native("messages.txt")).c_str());
  };
  dir.WriteFile("good.txt", "ab=\xC5\x81\n");
  ASSERT_EQ(run(dir.Native("good.txt") + " " + dir.Native("good.lan")), 0) << dir.ReadFile("messages.txt");
  EXPECT_EQ(dir.ReadFile("good.lan"), lanc::BuildLanguageFile({{"ab", u"\u0141"}}));

  dir.WriteFile("bad.txt", "ab=1\nnothing\n");
  // std::system returns the wait status, with the exit code in its second byte: 256 is exit code
  // 1, and the 512 below is 2, for a missing argument.
  EXPECT_EQ(run(dir.Native("bad.txt") + " " + dir.Native("bad.lan")), 256);
  EXPECT_EQ(dir.ReadFile("messages.txt"), "lanc: " + dir.Native("bad.txt") + ":2: no \"=\" after the key\n");
  EXPECT_FALSE(dir.Exists("bad.lan"));
  EXPECT_EQ(run(dir.Native("missing.txt") + " " + dir.Native("m.lan")), 256);
  EXPECT_EQ(run(dir.Native("good.txt")), 512);
}

TEST(Lanc, DemoSourceHoldsTheFrameKeys) {
  // A file that cannot be opened gives an empty source, and the missing keys then fail the test.
  std::ifstream in(DEMO_LANGUAGE_SOURCE, std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<LanEntry> entries = Parse(source);
  for (const char* key :
       {"translateMainWndTitle", "translateMMXProcessorRequired", "translateUnknownCommand"}) {
    bool found = false;
    for (const LanEntry& entry : entries) found = found || (entry.key == key && !entry.text.empty());
    EXPECT_TRUE(found) << key;
  }
}

}  // namespace
