// Type and research references stored by name: what is written for each handle, and what a
// read finds again.
#include "world/param_names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/param_fixture.h"
#include "world/param_database.h"

namespace {

using vt_test::ParamTest;

using vt_test::Dword;
constexpr auto& Name = vt_test::CountedText;

// The fixture's database has type 0 with FIRST and SECOND (handles 0 and 1), type 1 without
// records, research entry 0 named R_ONE and entry 1 without a name. The expected handles and
// indices below rest on this order.
class ParamNames : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    CParFile file = Par(1, "type 1\nrecord FIRST\nrecord SECOND\ntype 2\nresearch R_ONE\n");
    file.research.push_back({});  // an entry without a name
    ASSERT_EQ(MountAndLoad({{"a.par", file}}), 1);
  }

  template <class Write>
  static std::string Written(Write write) {
    // Runs the writer on a stream over an empty block and takes the bytes after the stream is
    // closed.
    vt_test::MemoryBlock block;
    CMemoryStream out;
    out.Open(&block.data, &block.count, eStreamWrite);
    write(out);
    out.Close();
    return block.Bytes();
  }

  // The stream reads through pointers into the reader's own block, so the block is declared before
  // the stream and destroyed after it.
  struct Reader {
    explicit Reader(const std::string& bytes) : block(bytes) {
      in.Open(&block.data, &block.count, eStreamRead);
    }
    vt_test::MemoryBlock block;
    CMemoryStream in;
  };
};

TEST_F(ParamNames, TypeNamesWrittenForEachHandle) {
  // A handle is the type index shifted left by 16 plus the record index. So 7 is record 7 of type
  // 0, and -65536 has record 0 but a negative type. A handle that yields no name is written as a
  // zero length.
  struct Case {
    int32_t handle;
    std::string bytes;
  } cases[] = {
      {-1, Dword(0)},      {0, Name("FIRST")},
      {1, Name("SECOND")}, {7, Name("FIRST")},  // a record beyond its type: the type's record 0
      {1 << 16, Dword(0)},                      // a type without records
      {2 << 16, Dword(0)},                      // no such type
      {-65536, Dword(0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](CStream& s) { WriteTypeName(s, c.handle); }), c.bytes) << c.handle;
  }
  EXPECT_EQ(Written([](CStream& s) { WriteParamEntryName(s, 0); }), Name("R_ONE"));
  // No entry, the nameless entry and an index past the end all give the same empty name.
  for (int32_t index : {-1, 1, 2}) {
    EXPECT_EQ(Written([&](CStream& s) { WriteParamEntryName(s, index); }), Dword(0)) << index;
  }
}

TEST_F(ParamNames, ReadsFindTheNamesAgain) {
  // A name that is empty or unknown is a good read with handle -1; a broken length or missing
  // characters is a failed one. Names match without regard to case.
  struct Case {
    std::string bytes;
    int32_t handle;
    int good;
  } cases[] = {
      {Dword(0), -1, 1},          {Name("second"), 1, 1},
      {Name("GONE"), -1, 1},      {Dword(6) + "SEC", -1, 0},  // characters cut short
      {Dword(0xFFFFFFFF), -1, 0}, {"", -1, 0},
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    // Starts at a value no case expects, which shows that a failed read also sets the handle to
    // -1.
    int32_t handle = 5;
    EXPECT_EQ(ReadTypeName(r.in, &handle), c.good) << c.bytes;
    EXPECT_EQ(handle, c.handle) << c.bytes;
  }
  Reader entry(Name("r_one"));
  int32_t index = 5;
  EXPECT_EQ(ReadParamEntryName(entry.in, &index), 1);
  EXPECT_EQ(index, 0);
}

TEST_F(ParamNames, ArraysRoundTripAndABadCountChangesNothing) {
  CGrowableArray<int32_t> handles;
  // There is no type 3, so the last handle is stored as an empty name and comes back as -1.
  for (int32_t h : {1, -1, 0, 3 << 16}) handles.Add(h);
  std::string bytes = Written([&](CStream& s) { WriteTypeNameArray(s, handles); });
  EXPECT_EQ(bytes, Dword(4) + Name("SECOND") + Dword(0) + Name("FIRST") + Dword(0));
  Reader r(bytes);
  CGrowableArray<int32_t> read;
  ASSERT_EQ(ReadTypeNameArray(r.in, read), 1);
  ASSERT_EQ(read.GetSize(), 4);
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(read[1], -1);
  EXPECT_EQ(read[2], 0);
  EXPECT_EQ(read[3], -1);

  // A count larger than the data, a negative count, and a count of two with one name: the last
  // fails midway, and still the four handles read before remain.
  for (const std::string& bad :
       {Dword(0x7FFFFFFF) + Name("FIRST"), Dword(0xFFFFFFFF), Dword(2) + Name("FIRST")}) {
    Reader rb(bad);
    EXPECT_EQ(ReadTypeNameArray(rb.in, read), 0);
    EXPECT_EQ(read.GetSize(), 4) << "the array is kept";
  }
  CGrowableArray<int32_t> indices;
  indices.Add(0);
  indices.Add(1);
  std::string stored = Written([&](CStream& s) { WriteParamEntryNameArray(s, indices); });
  EXPECT_EQ(stored, Dword(2) + Name("R_ONE") + Dword(0));
  Reader ri(stored);
  // Reads into the array that was just written. The nameless entry 1 has become an empty name, so
  // it returns as -1.
  ASSERT_EQ(ReadParamEntryNameArray(ri.in, indices), 1);
  EXPECT_EQ(indices[0], 0);
  EXPECT_EQ(indices[1], -1);
  // A count of zero is a good read that empties the array.
  Reader empty(Dword(0));
  ASSERT_EQ(ReadParamEntryNameArray(empty.in, indices), 1);
  EXPECT_EQ(indices.GetSize(), 0);
}

}  // namespace
