// Damaged and hostile parameter data: cut short, counts and lengths beyond the data, handles
// past what a type handle holds, text cells where handles go, records shorter than their class.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/memory_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/param_fixture.h"
#include "world/param_database.h"

namespace {

using vt_test::ParamTest;

using vt_test::Dword;
constexpr auto& Text = vt_test::CountedText;

// One field of the small file below, put in place of its own value.
struct CLie {
  // The order of the names is the order in which SmallFile writes the fields. kNone is the
  // default, so SmallFile({}) gives the undamaged file.
  enum Field {
    kNone,
    kTypeCount,
    kTypeStep,
    kRecordCount,
    kNameLength,
    kRequiredCount,
    kFieldCount,
    kTextLength,
    kEntryCount,
    kEntryStep,
    kEntryNameLength
  } field = kNone;
  uint32_t value = 0;
};

// One type of one record (a name, a required name, a number and a text cell), one research
// entry; `lie` replaces one count or length.
std::string SmallFile(CLie lie) {
  // Writes the real value unless the lie names this very field, so the rest of the file stays as
  // it was and a refusal can be laid to that one number.
  auto field = [&](CLie::Field f, uint32_t real) { return Dword(lie.field == f ? lie.value : real); };
  // The magic is stored low byte first: 0x00524150 becomes the bytes 'P', 'A', 'R', 0.
  std::string b = Dword(0x00524150) + Dword(0x0300);
  b += field(CLie::kTypeCount, 1) + field(CLie::kTypeStep, 0xFFFFFFFF);
  b += Dword(1) + Dword(1) + field(CLie::kRecordCount, 1);
  b += field(CLie::kNameLength, 4) + "UNIT" + field(CLie::kRequiredCount, 1) + Text("R");
  // One kind byte per cell comes first, then the cell values: kind 0 is the number 0x101, kind 1
  // the text "abc". The explicit length 2 matters, as the literal starts with a zero byte and
  // would otherwise make an empty string.
  b += field(CLie::kFieldCount, 2) + std::string("\x00\x01", 2) + Dword(0x101) + field(CLie::kTextLength, 3) +
       "abc";
  b += field(CLie::kEntryCount, 1) + field(CLie::kEntryStep, 0xFFFFFFFF);
  b += Dword(1) + Dword(0) + Dword(0) + Dword(0) + Dword(0) + field(CLie::kEntryNameLength, 1) + "R";
  b += Text("") + Dword(0) + Text("") + Dword(0) + Dword(0);
  return b;
}

// ReadParamStream over the bytes in memory.
int ReadBytes(const std::string& bytes) {
  // The stream works through pointers to the block's data and count, so the block is declared
  // first and outlives it.
  vt_test::MemoryBlock block(bytes);
  CMemoryStream stream;
  stream.Open(&block.data, &block.count, eStreamRead);
  return ReadParamStream(stream);
}

// The base's TearDown frees the database, so types loaded by one test are not counted in the next.
class ParamHostile : public ParamTest {};

TEST_F(ParamHostile, AFileCutAnywhereContributesNothing) {
  std::string whole = SmallFile({});
  // Tries each proper prefix, from no bytes to all but the last. Nothing is freed between rounds,
  // so a type or entry left behind by one cut would fail the counts at once.
  for (size_t length = 0; length < whole.size(); ++length) {
    ASSERT_EQ(ReadBytes(whole.substr(0, length)), 0) << length;
    ASSERT_EQ(GetParamTypeCount(), 0) << length;
    ASSERT_EQ(GetResearchEntryCount(), 0) << length;
  }
  // The uncut file loads, which shows that the zeros above came from the cuts and not from the
  // sample itself.
  EXPECT_EQ(ReadBytes(whole), 1);
  EXPECT_EQ(GetParamTypeCount(), 1);
  EXPECT_EQ(GetResearchEntryCount(), 1);
}

TEST_F(ParamHostile, CountsAndLengthsBeyondTheDataAreRefused) {
  // The values aim at different checks. 0xFFFFFFFF and 0xFFFFFFFB are negative when signed; 5
  // types or 1000 characters are plausible but exceed the bytes left. Others wrap a 32-bit size:
  // 0x40000000 names of at least 4 bytes come to 0, and 0x33333334 cells of 5 bytes (kind and
  // value) come to 4, so a check on the product alone would pass them.
  const CLie lies[] = {
      {CLie::kTypeCount, 0x7FFFFFFF},     {CLie::kTypeCount, 5},           {CLie::kTypeCount, 0xFFFFFFFF},
      {CLie::kTypeStep, 0x7FFFFFFF},      {CLie::kTypeStep, 0xFFFFFFFE},   {CLie::kRecordCount, 0x7FFFFFFF},
      {CLie::kRecordCount, 0x80000000},   {CLie::kNameLength, 0x7FFFFFFF}, {CLie::kNameLength, 0xFFFFFFFB},
      {CLie::kRequiredCount, 0x40000000}, {CLie::kFieldCount, 0x7FFFFFFF}, {CLie::kFieldCount, 0x33333334},
      {CLie::kTextLength, 0xFFFFFFF0},    {CLie::kTextLength, 1000},       {CLie::kEntryCount, 0x7FFFFFFF},
      {CLie::kEntryStep, 1 << 20},        {CLie::kEntryNameLength, 100},
  };
  for (const CLie& lie : lies) {
    // Empties the database first, so the zero counts below speak for this lie alone.
    FreeParameterDatabase();
    EXPECT_EQ(ReadBytes(SmallFile(lie)), 0) << lie.field << " " << lie.value;
    EXPECT_EQ(GetParamTypeCount(), 0) << lie.field << " " << lie.value;
    EXPECT_EQ(GetResearchEntryCount(), 0) << lie.field << " " << lie.value;
  }
  // The bound is inclusive: 1 << 16 loads while 1 << 20 is refused above. Among negative steps, -1
  // is in the good file and -2 is refused.
  EXPECT_EQ(ReadBytes(SmallFile({CLie::kTypeStep, 1 << 16})), 1) << "the largest grow step";
}

TEST_F(ParamHostile, ARefusedStreamSaysWhatWasWrong) {
  std::string wrongMagic = SmallFile({});
  // Changes the lowest byte of the magic from 0x50 to 0x58, hence the 00524158 in the expected
  // reason.
  wrongMagic[0] = 'X';
  // The first case keeps six bytes: the whole magic and half of the version. A fault inside a type
  // or entry is reported with its index and the stated count, "0 of 1" here.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {SmallFile({}).substr(0, 6), "cut short before its version"},
      {wrongMagic, "not a parameter file of version 300 (magic 00524158, version 00000300)"},
      {SmallFile({CLie::kTypeCount, 0x7FFFFFFF}),
       "the object type count is negative, too large or runs past the end of the file"},
      {SmallFile({CLie::kTypeStep, 0x7FFFFFFF}), "the object type grow step is out of range"},
      {SmallFile({CLie::kTextLength, 1000}),
       "object type 0 of 1: a count or length runs past the end of the file or its limit"},
      {SmallFile({CLie::kEntryNameLength, 100}),
       "research entry 0 of 1: a count or length runs past the end of the file or its limit"},
  };
  for (const auto& c : cases) {
    vt_test::MemoryBlock block(c.bytes);
    CMemoryStream stream;
    stream.Open(&block.data, &block.count, eStreamRead);
    CNarrowStr reason;
    EXPECT_EQ(ReadParamStream(stream, &reason), 0) << c.reason;
    EXPECT_STREQ(reason.c_str(), c.reason);
  }
}

// A type handle holds 16 bits of record index and of type index below the sign.
TEST_F(ParamHostile, TypeHandlesStayWithinTheirBits) {
  // Builds a file of the given number of types, each with the given number of empty records. The
  // three zeros of a record are its name length, required count and field count; the file ends
  // with no research entries.
  auto minimalTypes = [](uint32_t types, uint32_t records) {
    std::string b = Dword(0x00524150) + Dword(0x0300) + Dword(types) + Dword(0xFFFFFFFF);
    for (uint32_t t = 0; t < types; ++t) {
      b += Dword(0) + Dword(1) + Dword(records);
      for (uint32_t r = 0; r < records; ++r) b += Dword(0) + Dword(0) + Dword(0);
    }
    return b + Dword(0) + Dword(0xFFFFFFFF);
  };
  // Record indices run from 0 to 0xFFFF, so 0x10000 records fit and one more is refused.
  EXPECT_EQ(ReadBytes(minimalTypes(1, 0x10001)), 0);
  EXPECT_EQ(ReadBytes(minimalTypes(1, 0x10000)), 1);
  EXPECT_EQ(GetParamType(0)->GetRecordCount(), 0x10000);
  // Loads add to the database: the one type already there and 0x7FFF more make 0x8000, with 0x7FFF
  // as the last index. A further type would need index 0x8000, which reaches the sign bit of the
  // handle.
  EXPECT_EQ(ReadBytes(minimalTypes(0x7FFF, 0)), 1);
  EXPECT_EQ(GetParamTypeCount(), 0x8000);
  EXPECT_EQ(ReadBytes(minimalTypes(1, 0)), 0) << "a type past index 0x7FFF";
  EXPECT_EQ(GetParamTypeCount(), 0x8000);
}

TEST_F(ParamHostile, TextCellsWhereHandlesGoBecomeNumbers) {
  CParRecord record{"HOLDER", {}, {NumberCell(0x1)}};
  // Sixteen cells give the links room for their handle cells 9, 13 and 15.
  record.cells.resize(16);
  record.cells[8] = TextCell("HOLDER");
  record.cells[9] = TextCell("junk in the handle cell");
  record.cells[13] = TextCell("more junk", 255);
  record.cells[14] = TextCell("lent text", 255);
  CParFile file = Par(1, "");
  file.types.push_back({0, 1, {record}});
  ASSERT_EQ(MountAndLoad({{"a.par", file}}), 1);
  const CParamRecord& holder = Record("HOLDER");
  // The link from cell 8 finds HOLDER itself, type 0 and record 0, so handle 0 replaces the junk
  // text and the cell turns into a number.
  EXPECT_EQ(holder.GetFieldType(9), kNumberCell);
  EXPECT_EQ(holder.GetHandleCell(9), 0);
  EXPECT_EQ(holder.GetText(9), nullptr);
  // Cell 12 holds no name, so the link writes -1 over the text in cell 13.
  EXPECT_EQ(holder.GetFieldType(13), kNumberCell);
  EXPECT_EQ(holder.GetHandleCell(13), -1);
  EXPECT_STREQ(holder.GetText(14), "lent text") << "a file's texts are the record's own, freed with it";
  EXPECT_EQ(holder.GetHandleCell(15), -1) << "a number cell holds no name";
}

TEST_F(ParamHostile, RecordsShorterThanTheirClassAreNeverWrittenPast) {
  CParFile file = Par(1,
                      "type 1\n"
                      "record SHORT_UNIT\ncell 0 0x1100101 0 0 0 0 0 0 0 \"SHORT_UNIT\"\n"
                      "record NO_CELLS\n"
                      "type 10\nrecord SHORT_RACE\ncell 0 \"Race\" 0 \"SHORT_UNIT\"\n");
  ASSERT_EQ(MountAndLoad({{"a.par", file}}), 1);
  const CParamRecord& unit = Record("SHORT_UNIT");
  // Nine values fill cells 0 to 8. The name sits in the last one, and its handle would go to cell
  // 9, just past the end.
  EXPECT_EQ(unit.GetFieldCount(), 9);
  EXPECT_STREQ(unit.GetText(8), "SHORT_UNIT");
  // A cell beyond the record reads as -1 when asked for as a handle and as 0 when asked for as a
  // number.
  for (int cell : {9, 22, 36, 44, 1000}) {
    EXPECT_EQ(unit.GetHandleCell(cell), -1) << cell;
    EXPECT_EQ(unit.GetCell(cell), 0) << cell;
  }
  EXPECT_EQ(Record("NO_CELLS").GetClassId(), 0u);
  // The name is in cell 2, the last of three, so again the handle cell 3 does not exist.
  EXPECT_EQ(Record("SHORT_RACE").GetFieldCount(), 3);
  EXPECT_EQ(Record("SHORT_RACE").GetHandleCell(3), -1);
}

// Bytes after the research entries are not read; a stream longer than any parameter file may
// be (here zeros that inflate from a few kilobytes) is refused.
TEST_F(ParamHostile, AStreamLongerThanAnyParameterFileIsRefused) {
  const std::string empty =
      Dword(0x00524150) + Dword(0x0300) + Dword(0) + Dword(0xFFFFFFFF) + Dword(0) + Dword(0xFFFFFFFF);
  // The first length stays below the limit and loads; the second passes it by the 24 bytes of the
  // empty file.
  for (int32_t trailing : {1 << 20, kMaxParamFileBytes}) {
    vt_test::MemoryBlock block(ZlibBytes(empty + std::string(trailing, '\0')));
    CMemoryStream in;
    in.Open(&block.data, &block.count, eStreamRead | 0x6000);
    EXPECT_EQ(ReadParamStream(in), trailing < kMaxParamFileBytes ? 1 : 0) << trailing;
  }
}

}  // namespace
