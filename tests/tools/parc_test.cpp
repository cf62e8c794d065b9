// parc: the text description of parameter files, the .par bytes and the file around them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/file_system.h"
#include "tests/support/le_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/parc/par_source.h"

namespace {

const char kIdentityLine[] = "identity 01020304-0506-0708-090a-0b0c0d0e0f10\n";

using vt_test::Dword;
// A reference to the function, which lets the expected bytes below be spelled with a short name.
constexpr auto& Text = vt_test::CountedText;

// One text exercises the accepted forms together: comments, indentation, a carriage return at a
// line end, decimal and hexadecimal numbers, escaped quotes, and a # that stays text because it is
// inside quotes.
TEST(ParText, DescriptionGivesTypesRecordsCellsAndResearch) {
  const std::string text = std::string(kIdentityLine) +
                           "# a comment\n"
                           "type 1 race 2   # units\r\n"
                           "record TANK\n"
                           "  requires PLATING OPTICS\n"
                           "  cell 0 0x1100101\n"
                           "  cell 3 \"say \\\"hi\\\" # not a comment\" -5 \"\"\n"
                           "record\n"
                           "type 0x0A\n"
                           "research PLATING race 2\n"
                           "  values 1 -2 0x10 4\n"
                           "  second \"key\" 7\n"
                           "  third \"\" -1\n"
                           "  requires OPTICS\n";
  CParFile file;
  std::string error;
  ASSERT_TRUE(ParseParText(text, &file, &error)) << error;
  EXPECT_EQ(CFileSystem::IdentityToText(file.identity), "01020304-0506-0708-090a-0b0c0d0e0f10");
  ASSERT_EQ(file.types.size(), 2u);
  EXPECT_EQ(file.types[0].kind, 1);
  EXPECT_EQ(file.types[0].race, 2);
  ASSERT_EQ(file.types[0].records.size(), 2u);
  const CParRecord& tank = file.types[0].records[0];
  EXPECT_EQ(tank.name, "TANK");
  // The parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(tank.required, (std::vector<std::string>{"PLATING", "OPTICS"}));
  // The line "cell 3" carries three values, which fill cells 3, 4 and 5. With cell 0 set on its
  // own, the record has six cells, and 1 and 2 are filled in as gaps.
  ASSERT_EQ(tank.cells.size(), 6u);
  EXPECT_EQ(tank.cells[0].code, 0);
  EXPECT_EQ(tank.cells[0].number, 0x1100101);
  for (int i : {1, 2}) EXPECT_EQ(tank.cells[i].code, 0) << "cells not set are number 0";
  // Parsed cells get code 0 when they hold a number and code 1 when they hold a text, even an
  // empty one as in cell 5.
  EXPECT_EQ(tank.cells[3].code, 1);
  EXPECT_EQ(tank.cells[3].text, "say \"hi\" # not a comment");
  EXPECT_EQ(tank.cells[4].number, -5);
  EXPECT_EQ(tank.cells[5].code, 1);
  EXPECT_EQ(tank.cells[5].text, "");
  // A record line without a name is accepted and gives an empty name.
  EXPECT_EQ(file.types[0].records[1].name, "");
  EXPECT_EQ(file.types[1].kind, 10);
  // The race may be left out of a type line and is then 0.
  EXPECT_EQ(file.types[1].race, 0);
  ASSERT_EQ(file.research.size(), 1u);
  const CParResearch& r = file.research[0];
  EXPECT_EQ(r.name, "PLATING");
  EXPECT_EQ(r.race, 2);
  // The hexadecimal 0x10 arrives as 16, next to a negative number in the same line.
  EXPECT_EQ(r.values, (std::array<int32_t, 4>{1, -2, 16, 4}));
  EXPECT_EQ(r.secondText, "key");
  EXPECT_EQ(r.secondValue, 7);
  EXPECT_EQ(r.thirdValue, -1);
  EXPECT_EQ(r.required, std::vector<std::string>{"OPTICS"});
}

TEST(ParText, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;  // after the identity line, which is line 1
    const char* error;
  };
  // Cell lines fill consecutive cells, which explains two of the cases. "cell 1 1 2" sets cells 1
  // and 2, so a later "cell 2" is a repeat; "cell 1022 1 2 3" would reach cell 1024. The number
  // faults lie just outside 32 bits: 0x100000000 needs 33, and -2147483649 is one below the
  // smallest signed value.
  const Case cases[] = {
      {"record A\n", "line 2: \"record\" before any \"type\""},
      {"type 1\ncell 0 1\n", "line 3: \"cell\" outside a record"},
      {"type 1\nrecord A\ncell 0 1\ncell 0 2\n", "line 5: cell 0 is set twice"},
      {"type 1\nrecord A\ncell 1 1 2\ncell 2 5\n", "line 5: cell 2 is set twice"},
      {"type 1\nrecord A\ncell 1024 1\n", "line 4: \"cell\" takes an index 0..1023 and values"},
      {"type 1\nrecord A\ncell 1022 1 2 3\n", "line 4: cell 1024 is beyond 1023"},
      {"type 1\nrecord A\ncell 0 12x\n", "line 4: \"12x\" is neither a number nor a quoted text"},
      {"type 1\nrecord A\ncell 0 0x100000000\n",
       "line 4: \"0x100000000\" is neither a number nor a quoted text"},
      {"type 1\nrecord A\ncell 0 -2147483649\n",
       "line 4: \"-2147483649\" is neither a number nor a quoted text"},
      {"type 1\nrecord A\ncell 0 \"open\n", "line 4: a quoted text does not end"},
      {"type one\n", "line 2: \"type\" takes a kind number"},
      {"type 1 rice 2\n", "line 2: expected \"race N\" after \"type\""},
      {"type 1\nrecord A B\n", "line 3: \"record\" takes one name"},
      {"requires X\n", "line 2: \"requires\" outside a record or research entry"},
      {"type 1\nrecord A\nvalues 1 2 3 4\n", "line 4: \"values\" outside a research entry"},
      {"research R\nvalues 1 2 3\n", "line 3: \"values\" takes four numbers"},
      {"research R\nsecond key 1\n", "line 3: \"second\" takes a quoted text and a number"},
      {"research\n", "line 2: \"research\" takes a name"},
      {"kind 1\n", "line 2: unknown keyword \"kind\""},
      {"\"type\" 1\n", "line 2: a line starts with a keyword"},
      {"identity 0-0\n", "line 2: \"identity\" takes a non-zero identity text"},
  };
  for (const Case& c : cases) {
    CParFile file;
    std::string error;
    EXPECT_FALSE(ParseParText(std::string(kIdentityLine) + c.text, &file, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  CParFile file;
  std::string error;
  // The type line is valid by itself, so the parse gets to the end of the text and reports the
  // absent identity without a line number.
  EXPECT_FALSE(ParseParText("type 1\n", &file, &error));
  EXPECT_EQ(error, "no \"identity\" line");
}

// The layout written field by field, against bytes spelled out here.
TEST(ParBytes, LayoutOfTypesRecordsAndResearch) {
  // Built by hand instead of parsed, so this test depends on the encoder alone and can use a cell
  // code, 255, that the parser test does not show.
  CParFile file;
  file.version = 0x12340300;
  CParType type;
  type.race = 3;
  type.kind = 1;
  // The fields are the name, the required names and the cells. TextCell without a second argument
  // gives code 1, while the 255 replaces that code.
  type.records.push_back({"AB", {"R", ""}, {NumberCell(-2), TextCell("xyz", 255), TextCell("")}});
  file.types.push_back(type);
  CParResearch r;
  r.race = 1;
  r.values = {5, 6, 7, 8};
  r.name = "R";
  r.secondText = "t2";
  r.secondValue = 9;
  r.thirdValue = -1;
  file.research.push_back(r);

  // The zero byte is added as a string of its own because a zero inside the literal would end the
  // text there. The version follows, then the count of types.
  std::string expected = "PAR" + std::string(1, '\0') + Dword(0x12340300) + Dword(1) + Dword(0xFFFFFFFF);
  // The race comes before the kind; the last 1 is the count of records.
  expected += Dword(3) + Dword(1) + Dword(1);
  // Each list is preceded by its count, so the 2 announces "R" and an empty text, which is written
  // as a zero length and nothing more.
  expected += Text("AB") + Dword(2) + Text("R") + Dword(0);
  // The codes of all three cells come first as one byte each, and their values follow in the same
  // order. The explicit length of 3 is needed because the literal starts with a zero byte.
  expected += Dword(3) + std::string("\x00\xFF\x01", 3) + Dword(0xFFFFFFFE) + Text("xyz") + Dword(0);
  expected += Dword(1) + Dword(0xFFFFFFFF);
  // Research is written as race, four values, name, second text and number, third text and number,
  // and the required names. The third text and the required list are empty here, so each is a
  // single zero.
  expected += Dword(1) + Dword(5) + Dword(6) + Dword(7) + Dword(8) + Text("R") + Text("t2") + Dword(9) +
              Dword(0) + Dword(0xFFFFFFFF) + Dword(0);
  EXPECT_EQ(EncodePar(file), expected);
}

// An uncompressed file is the common header, with the identity after its first four bytes,
// followed directly by the encoded parameters.
TEST(ParBytes, FileCarriesItsIdentityInTheCommonHeader) {
  CParFile file;
  // Sixteen different bytes, 0x40 to 0x4F, so a swapped or shifted identity would show.
  for (int i = 0; i < 16; ++i) file.identity.bytes[i] = static_cast<uint8_t>(0x40 + i);
  std::string plain = BuildParFile(file, false);
  std::string head = "\xFF\xA1\xD0\x20" + std::string(file.identity.bytes.begin(), file.identity.bytes.end());
  EXPECT_EQ(plain, head + EncodePar(file));
  std::string compressed = BuildParFile(file, true);
  // Only the two leading bytes of the stream are compared, so the test does not depend on the
  // exact output of the compressor.
  EXPECT_EQ(compressed.substr(0, 2), "\x78\x9C") << "a zlib stream";
  EXPECT_NE(compressed, plain);
}

// The command the demo build runs, on the demo's own description.
TEST(ParcCommand, CompilesTheDemoDescriptionAndRefusesFaults) {
  vt_test::TempFolder dir;
  // Collects the program's error output in messages.txt, overwritten by each run.
  auto run = [&](const std::string& arguments) {
    return std::system(
        (std::string(PARC_PROGRAM) + " " + arguments + " 2> " + dir.Native("messages.txt")).c_str());
  };
  std::ifstream in(DEMO_PARAMETERS);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CParFile file;
  std::string error;
  ASSERT_TRUE(ParseParText(text, &file, &error)) << error;
  ASSERT_EQ(run(std::string(DEMO_PARAMETERS) + " " + dir.Native("out.par")), 0)
      << dir.ReadFile("messages.txt");
  // The command has to write the uncompressed form, byte for byte what the library gives for the
  // same description.
  EXPECT_EQ(dir.ReadFile("out.par"), BuildParFile(file, false));

  dir.WriteFile("bad.txt", std::string(kIdentityLine) + "cell 0 1\n");
  EXPECT_NE(run(dir.Native("bad.txt") + " " + dir.Native("bad.par")), 0);
  EXPECT_EQ(dir.ReadFile("messages.txt"),
            "parc: " + dir.Native("bad.txt") + ": line 2: \"cell\" outside a record\n");
  EXPECT_FALSE(dir.Exists("bad.par"));
  // An input that does not exist and a call without arguments must both end with a non-zero
  // status; their messages are not checked.
  EXPECT_NE(run(dir.Native("missing.txt") + " " + dir.Native("m.par")), 0);
  EXPECT_NE(run(""), 0);
}

}  // namespace
