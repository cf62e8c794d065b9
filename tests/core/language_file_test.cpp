// Language files: compiled sources load and override in name order, loose or from an archive;
// damaged and hostile files load nothing harmful.
#include "core/language_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/archive.h"
#include "core/memory_stream.h"
#include "core/object_stream.h"
#include "core/text_map.h"
#include "core/translation_hook.h"
#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"
#include "tools/lanc/lan_compile.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// Builds compiled language files from source text, loads them and reads the text map back. Compile
// turns key=text lines into file bytes, which go either straight through LoadLanguageFile or into
// an archive that Mount writes and LoadLanguage searches. The text map and the translation
// callback are process-wide, so the fixture clears both after each test, and loops that load
// repeatedly destroy the map before each case. Damaged input is made by cutting or patching a
// well-formed file.
std::string Compile(const std::string& source) {
  std::vector<lanc::LanEntry> entries;
  std::string error;
  EXPECT_TRUE(lanc::ParseLanguageSource(source, "test", &entries, &error)) << error;
  return lanc::BuildLanguageFile(entries);
}

// An absent key gives a marker text, so a failed comparison prints it instead of dereferencing
// null.
std::u16string Text(const char* key) {
  const CWideStr* text = GetTextMap().Lookup(key);
  return text ? std::u16string(text->View()) : u"<missing>";
}

// Reads the bytes with LoadLanguageFile, as the loading does: through an object stream.
int LoadBytes(const std::string& bytes) {
  // Declared before the stream, so it is destroyed after it and the bytes outlive their reader.
  vt_test::MemoryBlock block(bytes);
  auto* memory = new CMemoryStream;
  memory->Open(&block.data, &block.count, eStreamRead);
  CObjectStream stream(memory);
  return LoadLanguageFile(stream);
}

// Loose data files are not mounted, so the files go into the demo's language archive.
class LanguageFiles : public vt_test::FileSystemTest {
 protected:
  void TearDown() override {
    DestroyTextMap();
    SetTranslationCallback(nullptr);
    FileSystemTest::TearDown();
  }

  // Members named as given, stored as they are or deflated.
  void Mount(const std::vector<std::pair<std::string, std::string>>& files, bool deflate = false) {
    CWdArchive archive;
    archive.identity = FindKnownArchive("Language.wd")->identity;
    for (const auto& [name, bytes] : files) archive.members.push_back(MakeMember(name, bytes, deflate));
    std::string error;
    // A fatal failure here returns only from Mount; the calling test still goes on.
    ASSERT_TRUE(WriteArchive(archive, dir.Native("WDFiles/Language.wd"), &error)) << error;
    Start(Path("WDFiles") + "/*.wd", "");
  }
};

TEST_F(LanguageFiles, WithoutFilesKeysShowAsThemselves) {
  // One member has the right extension in the wrong folder, the other the right folder with the
  // wrong extension, so neither is loaded.
  Mount({{"Languages\\other.lan", Compile("translateMainWndTitle=not in the folder\n")},
         {"Language\\English.txt", Compile("translateMainWndTitle=not a language file\n")}});
  EXPECT_EQ(LoadLanguage(), 0);
  // The callback is installed even when no file was found; the lookup then returns 0 and hands
  // back the key as the text.
  EXPECT_EQ(GetTranslationCallback(), &TranslateTo);
  CWideStr out;
  EXPECT_EQ(TranslateThroughHook(out, "translateMainWndTitle"), 0);
  EXPECT_EQ(out, u"translateMainWndTitle");
}

TEST_F(LanguageFiles, LaterNamesWithoutRegardToCaseOverrideKeyByKey) {
  // In byte order "Bravo" would come before "alpha".
  Mount({{"Language\\charlie.lan", Compile("shared=charlie\n")},
         {"Language\\alpha.lan", Compile("shared=alpha\ntwo=alpha\nonly=alpha \\t<%0>\n")},
         {"Language\\Bravo.lan", Compile("Shared=bravo\nTWO=bravo\n")}});
  // The members are stored out of order but load as alpha, Bravo, charlie. "shared" ends as
  // charlie and "two" as bravo; in byte order alpha would come after Bravo and "two" would end as
  // alpha.
  EXPECT_EQ(LoadLanguage(), 1);
  EXPECT_EQ(Text("SHARED"), u"charlie");
  EXPECT_EQ(Text("two"), u"bravo");
  EXPECT_EQ(Text("only"), u"alpha \t<%0>");
  EXPECT_EQ(GetTextMap().GetCount(), 3);
  CWideStr out;
  EXPECT_EQ(TranslateThroughHook(out, "Two"), 1);
  EXPECT_EQ(out, u"bravo");
}

TEST_F(LanguageFiles, TheResultIsTheLastFiles) {
  std::string wrongMagic = Compile("b=wrong magic\n"), wrongVersion = Compile("b=wrong version\n");
  // Offset 2 lies in the magic and offset 4 is the low byte of the version; the entry count
  // follows at offset 8.
  wrongMagic[2] = 'M';
  wrongVersion[4] = 3;
  struct Case {
    std::string last;
    int result;
  } cases[] = {{Compile("b=good\n"), 1}, {wrongMagic, 0}, {wrongVersion, 0}, {"", 0}, {"LAN", 0}};
  for (const Case& c : cases) {
    // Without this, "a" left over from the previous case could satisfy the check below.
    DestroyTextMap();
    Mount({{"Language\\a.lan", Compile("a=first\n")}, {"Language\\b.lan", c.last}});
    EXPECT_EQ(LoadLanguage(), c.result) << c.last;
    EXPECT_EQ(Text("a"), u"first") << "an earlier file stays loaded";
    EXPECT_EQ(HasTranslation("b"), c.result) << "a refused file adds nothing";
    // The next case writes the same archive again and starts a new file system on it.
    DestroyFileSystem();
  }
}

TEST_F(LanguageFiles, ReadFromADeflatedMember) {
  // The source is UTF-8. The d is written as \x64 because a hex escape takes in every hex digit
  // after it, so \xB3d would be read as one escape.
  Mount({{"Language\\English.lan", Compile("translateMainWndTitle=Vantorra \xC5\x81\xC3\xB3\x64\xC5\xBA\n")}},
        true);
  EXPECT_EQ(LoadLanguage(), 1);
  EXPECT_EQ(Text("translateMainWndTitle"), u"Vantorra \u0141\u00F3d\u017A");
}

TEST_F(LanguageFiles, ATruncatedFileKeepsTheEntriesBeforeItsEnd) {
  const std::string whole = Compile("one=1\ntwo=22\nthree=333\n");
  // Where each entry's bytes end: 12 + key count, key, text count, two bytes a character.
  const size_t ends[] = {12 + 4 + 3 + 4 + 2, 12 + 4 + 3 + 4 + 2 + 4 + 3 + 4 + 4, whole.size()};
  // The three entries end at 25, 40 and 59 bytes, so a cut at 30 keeps one entry and a cut at 40
  // keeps two.
  for (size_t length = 0; length < whole.size(); ++length) {
    DestroyTextMap();
    // Magic and version fill the first 8 bytes and alone decide the result: a cut at 9, inside the
    // entry count, still returns 1 with no entries.
    EXPECT_EQ(LoadBytes(whole.substr(0, length)), length >= 8 ? 1 : 0) << length;
    int complete = 0;
    while (complete < 3 && ends[complete] <= length) ++complete;
    EXPECT_EQ(GetTextMap().GetCount(), complete) << length;
    if (complete >= 1) {
      EXPECT_EQ(Text("one"), u"1");
    }
    if (complete >= 2) {
      EXPECT_EQ(Text("two"), u"22");
    }
  }
}

void PutDword(std::string& bytes, size_t at, uint32_t value) {
  // Overwrites four bytes in place, lowest first; the string must already reach at + 4.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST_F(LanguageFiles, HostileCountsAndLengthsStopTheReading) {
  const std::string whole = Compile("one=1\ntwo=22\n");
  // These are the offsets of the second entry's two length fields, 25 for the key and 32 for the
  // text.
  const size_t secondKey = 12 + 4 + 3 + 4 + 2, secondText = secondKey + 4 + 3;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    // Entries expected to survive. Too large a count still yields both, since reading stops at the
    // end of the file; a bad length in the second entry leaves the first. 2^30 characters would
    // need 2^31 bytes, one more than a signed 32-bit size can hold.
    int entries;
  } cases[] = {
      {"count 0xFFFFFFFF", 8, 0xFFFFFFFF, 2},
      {"count 0x7FFFFFFF", 8, 0x7FFFFFFF, 2},
      {"count 1", 8, 1, 1},
      {"count 0", 8, 0, 0},
      {"key longer than the file", secondKey, 1000, 1},
      {"key of 2^31 - 1 characters", secondKey, 0x7FFFFFFF, 1},
      {"negative key length", secondKey, 0x80000000, 1},
      {"text of 2^30 characters", secondText, 0x40000000, 1},
      {"negative text length", secondText, 0xFFFFFFFF, 1},
  };
  for (const Case& c : cases) {
    DestroyTextMap();
    std::string bytes = whole;
    PutDword(bytes, c.at, c.value);
    EXPECT_EQ(LoadBytes(bytes), 1) << c.what;
    EXPECT_EQ(GetTextMap().GetCount(), c.entries) << c.what;
    if (c.entries >= 1) {
      EXPECT_EQ(Text("one"), u"1") << c.what;
    }
  }
}

}  // namespace
